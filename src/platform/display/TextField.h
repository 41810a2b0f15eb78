#pragma once
#include <string>

#include "platform/display/DisplayObject.h"

namespace platform {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  std::string font = "Quicksand Bold";  // a fontconfig family and style
  double size = 30;                     // pixels in design units
  Color color = Color::fromHex(0x2B2340);
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;
  // Long texts shrink (down to minSize) until they fit the box, instead of being cut.
  bool shrink = false;
  double minSize = 12;
  double lineSpacing = 1.0;
};

// How a text sits in its box after shrink-to-fit (design units, the box's own coordinates).
struct TextFit {
  double size = 0;          // the font size used
  bool ellipsized = false;  // too long even at minSize: cut with an ellipsis inside the box
  Rect textRect;            // the laid-out lines
  Rect inkRect;             // what the glyphs actually cover (may reach past textRect a little)
  int lines = 0;
};

// A text box of fixed size laid out with Pango. Plain text, or (setHtmlText) a small HTML
// subset: character references, <b>, <i>, <br>, <p>, <font color="#rrggbb">. Any other markup
// is dropped; text is never interpreted beyond that.
class TextField final : public DisplayObject {
 public:
  TextField(double boxWidth, double boxHeight, TextStyle style = {});

  const std::string& text() const { return text_; }  // the plain text shown (HTML decoded)
  void setText(std::string plain);
  void setHtmlText(const std::string& html);
  bool isHtml() const { return html_; }
  // Pango markup built from the text (escaped plain text, or the converted HTML).
  const std::string& markup() const { return markup_; }

  const TextStyle& style() const { return style_; }
  void setStyle(TextStyle s);
  Size boxSize() const { return box_; }
  void setBoxSize(Size s);
  // The font size actually used after shrink-to-fit.
  double fittedSize() const;
  // The whole fit (laid out once per change).
  const TextFit& fit() const;
  // A text too long for the box at its style's smallest size goes on shrinking, two units at a
  // time down to `smallest`, rather than being cut: every word of it stays in the box.
  void shrinkToFitWhole(double smallest);
  // Bumps whenever what is drawn changes (renderers cache on it).
  std::uint64_t revision() const { return revision_; }

  Rect localBounds() const override { return {0, 0, box_.width, box_.height}; }
  // Where the glyphs may reach (a little past the box for some fonts).
  Rect drawnArea() const override;
  bool hasOwnContent() const override { return true; }
  void draw(Canvas& c, const Transform& world, double alpha, Color tint) override;

 private:
  void textChanged();
  std::string text_, markup_;
  bool html_ = false;
  TextStyle style_;
  Size box_;
  std::uint64_t revision_ = 1;
  mutable TextFit fit_;
  mutable bool fitValid_ = false;
};

// Converts the HTML subset to Pango markup; `plain` receives the decoded text.
std::string htmlToPangoMarkup(const std::string& html, std::string* plain = nullptr);
// Decodes named (&amp; &lt; &gt; &quot; &apos; &nbsp; &mdash; &ndash; &hellip; &lsquo; &rsquo;
// &ldquo; &rdquo; ...) and numeric (&#8212; &#x2014;) references; unknown ones stay as written.
std::string decodeCharacterReferences(const std::string& s);

}  // namespace platform
