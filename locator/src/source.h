// Reading one data file in whichever format it is: the service's own TSV, a CSV or TSV with a
// header row naming its columns (UTF-8 or GB18030), or the community's binary phone.dat.
#pragma once

#include <iconv.h>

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

// GB18030 (and so GBK) to UTF-8, fed in pieces: a character cut by the end of one piece is
// kept for the next.
class Gb18030Decoder {
 public:
  Gb18030Decoder();
  ~Gb18030Decoder();
  Gb18030Decoder(const Gb18030Decoder&) = delete;
  Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

  // False when this system's iconv has no GB18030.
  bool ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Appends the UTF-8 of what was kept and `bytes` to `out`. Returns false at bytes that are
  // no GB18030, or, `at_end`, at a character left unfinished; kept() then counts the bytes
  // from there on.
  bool append(std::string_view bytes, bool at_end, std::string& out);
  std::size_t kept() const { return pending_.size(); }

 private:
  iconv_t cd_;
  std::string pending_;
};

}  // namespace locator
