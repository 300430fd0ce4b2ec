// An SVG picture of the drawing model, fitted to its entities, y axis up.
#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "cli/PreviewShapes.h"
#include "exchange/JwwGaibu.h"

// With `input`, `jg` is the answer to it: the answer is drawn at the input's scales and the input's entities
// on top in one contrasting colour. A legend under the drawing counts the lines and solids. Each of
// `openEnds` (in the coordinates the picture draws in: paper units, or drawing size under "bz") gets a red
// circle.
std::string RenderSvg(const TJGdata& jg, const TJGdata* input = nullptr,
                      const std::vector<PreviewPoint>& openEnds = {});

// Whether `bytes` are a picture that RenderSvg made (which a new picture may replace).
bool IsOwnPicture(std::string_view bytes);

// Text for an XML element or attribute: markup characters escaped, characters that XML cannot carry (control
// characters, lone surrogates, U+FFFE, U+FFFF) replaced by U+FFFD.
std::string XmlText(std::u16string_view text);
