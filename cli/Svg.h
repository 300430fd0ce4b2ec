// An SVG picture of the drawing model, fitted to its entities, y axis up.
#pragma once

#include <string>
#include <string_view>

#include "exchange/JwwGaibu.h"

std::string RenderSvg(const TJGdata& jg);

// Text for an XML element or attribute: markup characters escaped, characters that XML cannot carry (control
// characters, lone surrogates, U+FFFE, U+FFFF) replaced by U+FFFD.
std::string XmlText(std::u16string_view text);
