#include "cli/Svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "cli/PreviewShapes.h"
#include "exchange/EntityKinds.h"
#include "platform/Platform.h"

namespace {

constexpr double kPictureSize = 1024.0;       // pixels along the longer side of the picture
constexpr double kMargin = 0.02;              // of the longer side, around the drawing
constexpr double kDotSize = 3.0;              // pixels: radius of a point
constexpr double kOpenEndRadius = 7.0;        // pixels: the circle round an open end of the area fill
constexpr int32_t kOpenEndColour = 0x0000FF;  // red (red + 256 * green + 65536 * blue)
constexpr double kSymbolSize = 12.0;          // pixels: markers and block inserts
constexpr double kLegendHeight = 32.0;        // pixels: the band under the drawing
constexpr double kLegendWidth = 560.0;        // pixels: the narrowest picture
constexpr size_t kLegendColours = 6;          // solid colours shown in the legend at most
// Colours for the answered file's entities on top of the answer, in order of preference: black, red, blue.
constexpr int32_t kInputColours[] = {0x000000, 0x0000D0, 0xFF5000};
constexpr const char* kSolidOpacity = "0.45";
constexpr std::string_view kSvgStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";

// The extent of everything drawn and the colours of the filled solids (first pass).
class Bounds : public PreviewSink {
 public:
  void Stroke(const PreviewRing& points, int32_t, double) override { AddAll(points); }
  void Fill(const std::vector<PreviewRing>& rings, int32_t rgb) override {
    for (const PreviewRing& ring : rings) AddAll(ring);
    if (fillColours.size() < kLegendColours &&
        std::find(fillColours.begin(), fillColours.end(), rgb) == fillColours.end())
      fillColours.push_back(rgb);
  }
  void Dot(PreviewPoint at, int32_t) override { Add(at); }
  void Text(PreviewPoint at, double angle, double height, double advance, std::u16string_view,
            int32_t) override {
    const double a = angle * std::numbers::pi / 180.0;
    const double ux = std::cos(a), uy = std::sin(a);
    Add(at);
    Add({at.x + ux * advance, at.y + uy * advance});
    Add({at.x - uy * height, at.y + ux * height});
    Add({at.x + ux * advance - uy * height, at.y + uy * advance + ux * height});
  }

  bool empty = true;
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  std::vector<int32_t> fillColours;  // distinct, in drawing order, at most kLegendColours

 private:
  void AddAll(const PreviewRing& ring) {
    for (PreviewPoint p : ring) Add(p);
  }
  void Add(PreviewPoint p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (empty) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      empty = false;
      return;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
};

// Where the drawing lies on the picture: drawing coordinates to picture coordinates (y down).
struct View {
  double left = 0.0, top = 0.0;  // drawing coordinates of the picture's upper left corner
  double width = 1.0, height = 1.0;
  double pixel = 1.0;  // drawing units per pixel
};

View FitView(const Bounds& b, const TJGdata& jg) {
  double minX = b.minX, minY = b.minY, maxX = b.maxX, maxY = b.maxY;
  if (b.empty || !std::isfinite(maxX - minX) || !std::isfinite(maxY - minY)) {  // nothing to fit: the sheet
    minX = minY = 0.0;
    maxX = std::isfinite(jg.ZumenXsize) && jg.ZumenXsize > 0 ? jg.ZumenXsize : 1.0;
    maxY = std::isfinite(jg.ZumenYsize) && jg.ZumenYsize > 0 ? jg.ZumenYsize : 1.0;
  }
  double size = std::max(maxX - minX, maxY - minY);
  if (!std::isfinite(size) || size <= 0.0) size = std::max(1.0, std::fabs(minX) * 1e-6);
  const double margin = size * kMargin;
  View view;
  view.left = minX - margin;
  view.top = maxY + margin;
  view.width = std::max(maxX - minX, 0.0) + 2 * margin;
  view.height = std::max(maxY - minY, 0.0) + 2 * margin;
  view.pixel = std::max(view.width, view.height) / kPictureSize;
  return view;
}

void AppendNumber(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  out.append(text, result.ptr);
}

void AppendColour(std::string& out, int32_t rgb) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (int shift : {0, 8, 16}) {  // red, green, blue
    const int component = (rgb >> shift) & 0xFF;
    out += kHex[component >> 4];
    out += kHex[component & 0xF];
  }
}

// The paint of a solid, as attributes: half-transparent with a full-colour outline, so that solids that share
// an edge stay two shapes and what lies under them still shows.
void AppendSolidPaint(std::string& out, int32_t rgb) {
  out += " fill=\"";
  AppendColour(out, rgb);
  out += "\" fill-opacity=\"";
  out += kSolidOpacity;
  out += "\" stroke=\"";
  AppendColour(out, rgb);
  out += '"';
}

// The SVG elements (second pass).
class SvgWriter : public PreviewSink {
 public:
  SvgWriter(std::string& out, const View& view) : out_(out), view_(view) {}

  void Stroke(const PreviewRing& points, int32_t rgb, double weight) override {
    out_ += "<path d=\"";
    Path(points, false);
    out_ += "\" stroke=\"";
    AppendColour(out_, rgb);
    if (weight != 1.0) {
      out_ += "\" stroke-width=\"";
      AppendNumber(out_, weight * view_.pixel);
    }
    out_ += "\"/>\n";
  }

  void Fill(const std::vector<PreviewRing>& rings, int32_t rgb) override {
    out_ += "<path d=\"";
    for (const PreviewRing& ring : rings) Path(ring, true);
    out_ += '"';
    AppendSolidPaint(out_, rgb);
    out_ += "/>\n";
  }

  void Dot(PreviewPoint at, int32_t rgb) override {
    OpenCircle(at, kDotSize);
    out_ += "\" fill=\"";
    AppendColour(out_, rgb);
    out_ += "\"/>\n";
  }

  // A circle round a point, a fixed size on the picture however large the drawing.
  void Ring(PreviewPoint at, double radius, int32_t rgb) {
    OpenCircle(at, radius);
    out_ += "\" fill=\"none\" stroke=\"";
    AppendColour(out_, rgb);
    out_ += "\" stroke-width=\"";
    AppendNumber(out_, 2 * view_.pixel);
    out_ += "\"/>\n";
  }

  void Text(PreviewPoint at, double angle, double height, double, std::u16string_view text,
            int32_t rgb) override {
    out_ += "<text x=\"";
    AppendNumber(out_, X(at));
    out_ += "\" y=\"";
    AppendNumber(out_, Y(at));
    out_ += "\" font-size=\"";
    AppendNumber(out_, height);
    out_ += "\" fill=\"";
    AppendColour(out_, rgb);
    if (angle != 0.0) {  // counter-clockwise in the drawing is clockwise-negative on the picture
      out_ += "\" transform=\"rotate(";
      AppendNumber(out_, -angle);
      out_ += ' ';
      AppendNumber(out_, X(at));
      out_ += ' ';
      AppendNumber(out_, Y(at));
      out_ += ')';
    }
    out_ += "\">";
    out_ += XmlText(text);
    out_ += "</text>\n";
  }

 private:
  // A circle's element up to its radius, `radius` pixels on the picture; the caller goes on with its paint.
  void OpenCircle(PreviewPoint at, double radius) {
    out_ += "<circle cx=\"";
    AppendNumber(out_, X(at));
    out_ += "\" cy=\"";
    AppendNumber(out_, Y(at));
    out_ += "\" r=\"";
    AppendNumber(out_, radius * view_.pixel);
  }

  double X(PreviewPoint p) const { return p.x - view_.left; }
  double Y(PreviewPoint p) const { return view_.top - p.y; }

  void Path(const PreviewRing& points, bool closed) {
    for (size_t i = 0; i < points.size(); ++i) {
      out_ += i == 0 ? "M" : " L";
      AppendNumber(out_, X(points[i]));
      out_ += ' ';
      AppendNumber(out_, Y(points[i]));
    }
    if (closed) out_ += " Z";
  }

  std::string& out_;
  const View& view_;
};

bool IsXmlChar(char16_t u) {
  return (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r') && u != 0xFFFE && u != 0xFFFF;
}

// The first of kInputColours far from every colour of the solids, so that the lines stand out on them.
int32_t ContrastingColour(const std::vector<int32_t>& solidColours) {
  const auto distance = [](int32_t a, int32_t b) {
    double sum = 0.0;
    for (int shift : {0, 8, 16}) {
      const double d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
      sum += d * d;
    }
    return std::sqrt(sum);
  };
  for (const int32_t candidate : kInputColours) {
    if (std::all_of(solidColours.begin(), solidColours.end(),
                    [&](int32_t rgb) { return distance(candidate, rgb) > 160.0; }))
      return candidate;
  }
  return kInputColours[0];
}

// The entities of the answered file, drawn over the answer in one contrasting colour: strokes stay strokes,
// filled areas become their outlines.
class InputOverlay : public PreviewSink {
 public:
  InputOverlay(PreviewSink& out, int32_t rgb) : out_(out), rgb_(rgb) {}
  void Stroke(const PreviewRing& points, int32_t, double weight) override {
    out_.Stroke(points, rgb_, weight);
  }
  void Fill(const std::vector<PreviewRing>& rings, int32_t) override {
    for (PreviewRing ring : rings) {
      ring.push_back(ring.front());
      out_.Stroke(ring, rgb_, 1.0);
    }
  }
  void Dot(PreviewPoint at, int32_t) override { out_.Dot(at, rgb_); }
  void Text(PreviewPoint at, double angle, double height, double advance, std::u16string_view text,
            int32_t) override {
    out_.Text(at, angle, height, advance, text, rgb_);
  }

 private:
  PreviewSink& out_;
  int32_t rgb_;
};

int32_t CountSolids(const TJGdata& jg) {
  int32_t solids = 0;
  vokta::ForEachEntry(jg, [&](const TJwwEntNo& entry) {
    solids += entry.yn >= vokta::kKindSolid2 && entry.yn <= vokta::kKindSolidG;
  });
  return solids;
}

std::string Plural(int32_t count, const char* noun) {
  return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

// The picture's opening: its size with the legend's band under the drawing, a white ground, and the group of
// the drawing's shapes with their common style.
void AppendOpening(std::string& out, const View& view) {
  out += kSvgStart;
  out += "width=\"";
  AppendNumber(out, std::round(view.width / view.pixel));
  out += "\" height=\"";
  AppendNumber(out, std::round(view.height / view.pixel) + kLegendHeight);
  out += "\" viewBox=\"0 0 ";
  AppendNumber(out, view.width);
  out += ' ';
  AppendNumber(out, view.height + kLegendHeight * view.pixel);
  out +=
      "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<g fill=\"none\" fill-rule=\"evenodd\" "
      "stroke-width=\"";
  AppendNumber(out, view.pixel);
  out +=
      "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"sans-serif\" "
      "xml:space=\"preserve\">\n";
}

// The band under the drawing, in pixels from its upper left corner: the line entities (of the answered file
// when there is one), the solids and their colours.
void AppendLegend(std::string& out, const TJGdata& jg, const TJGdata* input,
                  const std::vector<int32_t>& colours, int32_t inputColour) {
  double x = 10.0;
  const auto text = [&](const std::string& words) {
    out += "<text x=\"";
    AppendNumber(out, x);
    out += "\" y=\"21\">";
    out += words;
    out += "</text>\n";
    x += 7.5 * static_cast<double>(words.size()) + 16.0;
  };
  // Opens the element of a 24-pixel sample at the next place along the band; the caller completes it.
  const auto sample = [&](const char* opening) {
    out += opening;
    AppendNumber(out, x);
    x += 30.0;
  };
  if (input != nullptr) {
    sample("<path d=\"M");
    out += " 16 h24\" stroke=\"";
    AppendColour(out, inputColour);
    out += "\"/>\n";
  }
  text(Plural((input != nullptr ? *input : jg).EntLineN, "line") +
       (input != nullptr ? " (answered file)" : ""));
  for (const int32_t rgb : colours) {
    sample("<rect x=\"");
    out += "\" y=\"8\" width=\"24\" height=\"16\"";
    AppendSolidPaint(out, rgb);
    out += "/>\n";
  }
  std::string solids = Plural(CountSolids(jg), "solid");
  for (size_t i = 0; i < colours.size(); ++i) {
    std::string hex;
    AppendColour(hex, colours[i]);
    solids += (i == 0 ? ", colour " : " ") + hex;
  }
  text(solids);
}

}  // namespace

std::string XmlText(std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (const char16_t u : text) {
    switch (u) {
      case u'&':
        clean += u"&amp;";
        break;
      case u'<':
        clean += u"&lt;";
        break;
      case u'>':
        clean += u"&gt;";
        break;
      case u'"':
        clean += u"&quot;";
        break;
      default:
        clean += IsXmlChar(u) ? u : u'\uFFFD';
        break;
    }
  }
  return vokta::platform::Utf16ToUtf8(clean);  // lone surrogates become U+FFFD here
}

bool IsOwnPicture(std::string_view bytes) {
  return bytes.substr(0, kSvgStart.size()) == kSvgStart;
}

std::string RenderSvg(const TJGdata& jg, const TJGdata* input, const std::vector<PreviewPoint>& openEnds) {
  Bounds bounds;
  DrawModel(jg, 0.0, bounds, input);
  const std::vector<int32_t> solidColours = bounds.fillColours;
  const int32_t inputColour = ContrastingColour(solidColours);
  if (input != nullptr) DrawModel(*input, 0.0, bounds);
  // Wide enough for the legend however narrow the drawing.
  View view = FitView(bounds, input != nullptr ? *input : jg);
  view.width = std::max(view.width, kLegendWidth * view.pixel);

  std::string out;
  AppendOpening(out, view);
  SvgWriter writer(out, view);
  DrawModel(jg, kSymbolSize * view.pixel, writer, input);
  if (input != nullptr) {
    InputOverlay overlay(writer, inputColour);
    DrawModel(*input, kSymbolSize * view.pixel, overlay);
  }
  for (const PreviewPoint& end : openEnds) writer.Ring(end, kOpenEndRadius, kOpenEndColour);
  out += "</g>\n<g transform=\"translate(0 ";
  AppendNumber(out, view.height);
  out += ") scale(";
  AppendNumber(out, view.pixel);
  out += ")\" font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\" stroke-width=\"1.5\">\n";
  AppendLegend(out, jg, input, solidColours, inputColour);
  out += "</g>\n</svg>\n";
  return out;
}
