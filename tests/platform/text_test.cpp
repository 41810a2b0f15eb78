/*
 * Follows text from a string to a laid out block: HTML becomes Pango markup and plain text, a
 * TextField keeps both, and fitting picks a size for its box. Pango itself reads the converted
 * markup back, so a matching string alone is not enough to pass. Fitting is checked by properties,
 * such as staying inside the box, because exact metrics depend on the fonts.
 */
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <string>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/display/TextField.h"
#include "platform/display/TextLayout.h"
#include "support/TestRuntime.h"

using namespace platform;

namespace {

// Pango's own reading of a markup string: the text it would show, or why it refused it.
struct PangoReading {
  bool ok = false;
  std::string text, error;
};
PangoReading readWithPango(const std::string& markup) {
  PangoReading r;
  char* text = nullptr;
  GError* err = nullptr;
  // -1 means the string ends at its NUL, and 0 turns accelerator markers off. The attribute list
  // is not asked for. On failure err is set and text stays null.
  r.ok = pango_parse_markup(markup.c_str(), -1, 0, nullptr, &text, nullptr, &err);
  if (text) r.text = text;
  if (err) r.error = err->message;
  // Both strings are copied by now. g_free accepts a null and g_error_free does not, hence the
  // check on one of them.
  g_free(text);
  if (err) g_error_free(err);
  return r;
}

struct HtmlCase {
  const char* what;
  std::string html, plain, markup;
};

// Nesting is rebuilt, not copied: when bold closes while italic is open, italic closes first, then
// bold, and italic opens again for the rest. A font tag without a valid colour still gives a span,
// so its closing tag has a partner.
TEST(HtmlText, ReferencesDecodeKnownTagsConvertAndEverythingElseIsShownAsText) {
  // Zero, the surrogate D800, 1114112 (one past the last code point) and control character 7
  // become U+FFFD. Unknown names, and an ampersand without its semicolon, stay as text, with the
  // ampersand escaped in the markup. A short colour doubles its digits, abc to aabbcc. Paragraphs
  // are joined by one newline, and an empty one adds none.
  const std::vector<HtmlCase> cases = {
      {"named reference", "Moses &amp; Aaron", "Moses & Aaron", "Moses &amp; Aaron"},
      {"typographic references", "&ldquo;Let there be light&rdquo; &mdash; Genesis 1:3&hellip;",
       "\u201CLet there be light\u201D \u2014 Genesis 1:3\u2026", "\u201CLet there be light\u201D \u2014 Genesis 1:3\u2026"},
      {"single quotes and dashes", "&lsquo;Abba&rsquo; 1&ndash;2", "\u2018Abba\u2019 1\u20132", "\u2018Abba\u2019 1\u20132"},
      {"decimal and hex numeric", "&#8220;x&#x201D; &#X2014; &#39;", "\u201Cx\u201D \u2014 '", "\u201Cx\u201D \u2014 &#39;"},
      {"latin-1 names", "caf&eacute; na&iuml;ve&nbsp;&copy;", "caf\u00E9 na\u00EFve\u00A0\u00A9",
       "caf\u00E9 na\u00EFve\u00A0\u00A9"},
      {"unknown references stay as written", "&bogus; &amp &#xZZ; &#; &;", "&bogus; &amp &#xZZ; &#; &;",
       "&amp;bogus; &amp;amp &amp;#xZZ; &amp;#; &amp;;"},
      {"numeric references to no character", "a&#0;b&#xD800;c&#1114112;d&#x7;",
       "a\uFFFDb\uFFFDc\uFFFDd\uFFFD", "a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
      {"bold and italic", "<b>Bold</b> and <i>it</i>", "Bold and it", "<b>Bold</b> and <i>it</i>"},
      {"tags in any case", "<B>caps</B><I>x</I>", "capsx", "<b>caps</b><i>x</i>"},
      {"line breaks", "line<br>two<br/>three<BR />four", "line\ntwo\nthree\nfour", "line\ntwo\nthree\nfour"},
      {"paragraphs", "<p>One</p><p>Two</p><p></p><p>Three</p>", "One\nTwo\nThree", "One\nTwo\nThree"},
      {"font colour", "<font color=\"#3FBF6A\">green</font> <font color='#abc'>short</font>", "green short",
       "<span foreground=\"#3fbf6a\">green</span> <span foreground=\"#aabbcc\">short</span>"},
      {"font colour that is no colour", "<font color=\"red\" face=\"x\" onload=\"y\">x</font>", "x", "<span>x</span>"},
      {"attribute that tries to smuggle markup", "<font color='#fff\" weight=\"bold'>x</font>", "x",
       "<span>x</span>"},
      {"escaped markup is text", "&lt;span foreground=&quot;red&quot;&gt;hi&lt;/span&gt;",
       "<span foreground=\"red\">hi</span>", "&lt;span foreground=&quot;red&quot;&gt;hi&lt;/span&gt;"},
      {"other tags dropped, their text kept", "<span weight='bold'>x</span><script>alert(1)</script><a href=\"u\">l</a>",
       "xalert(1)l", "xalert(1)l"},
      {"a lone angle bracket is text", "1 < 2 and 3 > 2", "1 < 2 and 3 > 2", "1 &lt; 2 and 3 &gt; 2"},
      {"an unfinished tag is text", "a <b", "a <b", "a &lt;b"},
      {"comments vanish", "<!-- note -->shown<!-- unfinished", "shown", "shown"},
      {"crossed nesting is repaired", "<b>bold <i>both</b> italic</i>", "bold both italic",
       "<b>bold <i>both</i></b><i> italic</i>"},
      {"unclosed tags are closed", "<b><font color=\"#000000\">x", "x", "<b><span foreground=\"#000000\">x</span></b>"},
      {"stray closing tags are dropped", "</i>stray</font></b>", "stray", "stray"},
      {"invalid UTF-8 becomes a replacement", "bad \xC3 utf8 \xFF", "bad \uFFFD utf8 \uFFFD", "bad \uFFFD utf8 \uFFFD"},
      {"control characters", std::string("a\x01z\tq\r\nr"), "a\uFFFDz\tq\nr", "a\uFFFDz\tq\nr"},
  };
  // The control character case holds three rules: character 1 becomes U+FFFD, a tab is kept, and
  // CR LF becomes one newline.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string plain;
    const std::string markup = htmlToPangoMarkup(c.html, &plain);
    EXPECT_EQ(markup, c.markup);
    EXPECT_EQ(plain, c.plain);
    // Whatever came in, Pango takes the markup and shows exactly the plain text.
    const PangoReading p = readWithPango(markup);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.text, c.plain);
  }
}

// Tags pass through untouched, as do unknown names and a reference without its semicolon. A second
// pass would turn the doubly escaped sign in the last check into a real angle bracket.
TEST(HtmlText, DecodingAloneLeavesTagsAndUnknownsAlone) {
  EXPECT_EQ(decodeCharacterReferences("<b>&amp;&lt;&#65;&#x42;&unknown;&amp</b>"), "<b>&<AB&unknown;&amp</b>");
  EXPECT_EQ(decodeCharacterReferences("&amp;lt;"), "&lt;");  // one pass only
}

TEST(TextField, PlainTextIsEscapedAndChangesBumpTheRevision) {
  TextField t(300, 60);
  t.setText("<b>not bold</b> & co");
  EXPECT_EQ(t.markup(), "&lt;b&gt;not bold&lt;/b&gt; &amp; co");
  EXPECT_EQ(t.text(), "<b>not bold</b> & co");
  EXPECT_FALSE(t.isHtml());
  EXPECT_TRUE(readWithPango(t.markup()).ok);

  // Taken after the first set, so a repeated string can be told from a real change. A change must
  // give a larger number, not exactly one more.
  const auto r0 = t.revision();
  t.setText("<b>not bold</b> & co");
  EXPECT_EQ(t.revision(), r0) << "the same text again is no change";
  t.setHtmlText("<b>bold</b> &amp; co");
  EXPECT_GT(t.revision(), r0);
  EXPECT_TRUE(t.isHtml());
  // For HTML, text() gives the decoded plain text, not the source passed in.
  EXPECT_EQ(t.text(), "bold & co");
  EXPECT_EQ(t.markup(), "<b>bold</b> &amp; co");
}

// Repeatable filler that cycles through the words, so the twelfth is And again. The 11 is the
// length of w and has to change with it.
std::string words(int n) {
  std::string s;
  const char* w[] = {"And", "God", "said,", "Let", "there", "be", "light:", "and", "there", "was", "light."};
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += w[i % 11];
  }
  return s;
}

// Half a pixel of slack on each side allows for rounding in the layout.
bool inside(const Rect& r, Size box) {
  return r.x >= -0.5 && r.y >= -0.5 && r.right() <= box.width + 0.5 && r.bottom() <= box.height + 0.5;
}

TEST(TextFit, ShrinksLongTextsUntilTheyFitAndEllipsizesAtTheSmallestSize) {
  struct Case {
    const char* what;
    std::string text;
    Size box;
    TextStyle style;
    bool shrinks, ellipsized;
  };
  auto style = [](double size, double minSize, bool wrap, bool shrink, std::string font = "Quicksand Bold") {
    TextStyle s;
    s.font = std::move(font);
    s.size = size;
    s.minSize = minSize;
    s.wrap = wrap;
    s.shrink = shrink;
    return s;
  };
  const std::vector<Case> cases = {
      {"short text keeps its size", "Genesis", {500, 90}, style(30, 18, true, true), false, false},
      {"question-length text shrinks", words(40), {500, 180}, style(36, 12, true, true), true, false},
      {"serif verse shrinks", words(60), {520, 240}, style(32, 10, true, true, "EB Garamond"), true, false},
      {"single line shrinks to the width", words(8), {300, 60}, style(40, 8, false, true), true, false},
      {"too long even at the smallest size", words(400), {300, 80}, style(30, 18, true, true), true, true},
      {"no shrinking: cut to the box", words(80), {300, 80}, style(30, 18, true, false), false, true},
      {"one unbreakable word", std::string(60, 'W'), {200, 100}, style(30, 20, true, true), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextField t(c.box.width, c.box.height, c.style);
    t.setText(c.text);
    const TextFit& f = t.fit();
    EXPECT_EQ(f.ellipsized, c.ellipsized);
    // The lower of the two is the floor, so a minSize above size would not demand a larger text.
    EXPECT_GE(f.size, std::min(c.style.size, c.style.minSize));
    if (c.shrinks) {
      EXPECT_LT(f.size, c.style.size);
    } else {
      EXPECT_DOUBLE_EQ(f.size, c.style.size);
    }
    if (c.ellipsized && c.style.shrink) {
      // Cutting is the last resort: with shrinking on, the size must already be down at minSize.
      EXPECT_DOUBLE_EQ(f.size, c.style.minSize);
    }
    EXPECT_TRUE(inside(f.textRect, c.box)) << f.textRect.x << "," << f.textRect.y << " " << f.textRect.width << "x"
                                           << f.textRect.height;
    EXPECT_DOUBLE_EQ(t.fittedSize(), f.size);
    if (c.shrinks && !c.ellipsized) {
      // The largest size that fits: one step bigger does not.
      TextStyle bigger = c.style;
      // A fit at 24, say, is tried again at 25. Shrinking is off for the trial, or the size would
      // come back down and nothing would be cut.
      bigger.size = f.size + 1;
      bigger.shrink = false;
      EXPECT_TRUE(text::fit(t.markup(), t.text(), bigger, c.box).ellipsized) << "at " << bigger.size;
    }
  }
}

TEST(TextFit, AlignsTheLinesInTheBox) {
  struct Case {
    TextAlign align;
    TextVAlign valign;
    double fx, fy;  // where the text's free room goes: 0 before it, 0.5 around, 1 after
  };
  const Size box{400, 200};
  for (const Case c : {Case{TextAlign::Left, TextVAlign::Top, 0, 0}, Case{TextAlign::Center, TextVAlign::Middle, 0.5, 0.5},
                       Case{TextAlign::Right, TextVAlign::Bottom, 1, 1}}) {
    for (bool wrap : {true, false}) {
      SCOPED_TRACE(std::to_string(int(c.align)) + "/" + std::to_string(int(c.valign)) + (wrap ? " wrapped" : ""));
      TextStyle s;
      s.size = 30;
      s.align = c.align;
      s.valign = c.valign;
      s.wrap = wrap;
      TextField t(box.width, box.height, s);
      t.setText("Amen");
      const Rect r = t.fit().textRect;
      // Free room is the box less the text: a text 80 wide in the 400 box leaves 320, so its left
      // edge is at 0, 160 or 320.
      EXPECT_NEAR(r.x, (box.width - r.width) * c.fx, 2.0);
      EXPECT_NEAR(r.y, (box.height - r.height) * c.fy, 1.0);
      EXPECT_EQ(t.fit().lines, 1);
    }
  }
}

TEST(TextFit, FallsBackToDejaVuForUnknownFamilies) {
  // The weight word is dropped from the family, and DejaVu Sans or Serif is appended to match its
  // kind. DejaVu Sans itself is not listed twice.
  EXPECT_EQ(text::fontFamilies("Quicksand Bold"), "Quicksand,DejaVu Sans");
  EXPECT_EQ(text::fontFamilies("EB Garamond"), "EB Garamond,DejaVu Serif");
  EXPECT_EQ(text::fontFamilies("DejaVu Sans"), "DejaVu Sans");
  // A family nobody has still lays out (fontconfig's fallback), and still fits.
  TextStyle s;
  s.font = "No Such Family Bold";
  s.shrink = true;
  TextField t(200, 40, s);
  t.setText(words(12));
  EXPECT_TRUE(inside(t.fit().textRect, t.boxSize()));
  // inside() would accept an empty rectangle, so this makes sure something was laid out.
  EXPECT_GT(t.fit().textRect.width, 10);
}

}  // namespace
