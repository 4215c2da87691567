// Reading one data file in whichever format it is: the service's own TSV, a CSV or TSV with a
// header row naming its columns (UTF-8 or GB18030), or the community's binary phone.dat.
#pragma once

#include <string>
#include <string_view>

#include "table.h"

namespace locator {

// Recognises the format by content, checks every row and adds it to `builder` as a source of
// its own. Throws LoadError as "NAME:LINE: reason", or "NAME: byte OFFSET: reason" for phone.dat.
SourceInfo parse_source(std::string_view bytes, std::string_view name, TableBuilder& builder);

// Text in UTF-8 (a BOM is dropped) or, when it is not valid UTF-8, GB18030, as UTF-8. Returns
// false with the offset of the first byte valid in neither.
bool decode_text(std::string_view bytes, std::string& utf8, std::size_t& bad_offset);

}  // namespace locator
