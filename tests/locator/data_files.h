// Data files as users bring them, written by the tests from their layouts: the binary phone.dat,
// text in GB18030, and a temporary folder to put them in.
#pragma once

#include <iconv.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace locator::test {

struct DatEntry {
  std::uint32_t prefix;
  std::size_t record;  // index into the records given; past them: an offset of its own
  unsigned type;       // 1 移动, 2 联通, 3 电信, 4/5/6 virtual on 电信/联通/移动, 7 广电
};

inline void put_le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A phone.dat: 4-byte version, the index's offset, NUL-terminated records, 9-byte entries.
inline std::string phone_dat(std::string_view version, const std::vector<std::string>& records,
                             const std::vector<DatEntry>& entries) {
  std::string out(version);
  out.resize(4, ' ');
  put_le32(out, 0);  // the index offset, filled in below
  std::vector<std::uint32_t> offsets;
  for (const auto& r : records) {
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out.append(r).push_back('\0');
  }
  const auto index = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<char>((index >> (8 * i)) & 0xFF);
  for (const auto& e : entries) {
    put_le32(out, e.prefix);
    put_le32(out, e.record < offsets.size() ? offsets[e.record] : static_cast<std::uint32_t>(e.record));
    out.push_back(static_cast<char>(e.type));
  }
  return out;
}

// UTF-8 text as GBK/GB18030 bytes, as a Chinese spreadsheet program saves it.
inline std::string to_gb18030(std::string_view utf8) {
  const iconv_t cd = iconv_open("GB18030", "UTF-8");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* o = out.data();
  std::size_t out_left = out.size();
  const std::size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible to GB18030");
  out.resize(out.size() - out_left);
  return out;
}

class TempDir {
 public:
  explicit TempDir(std::string_view tag)
      : path_(std::filesystem::temp_directory_path() /
              ("locator-" + std::string(tag) + "-" + std::to_string(getpid()) + "-" + std::to_string(counter_++))) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Writes the bytes to a file of that name in the folder, replacing it whole.
  std::string write(std::string_view name, std::string_view bytes) const {
    const auto file = path_ / name;
    const auto part = path_ / (std::string(name) + ".part");
    std::ofstream(part, std::ios::binary) << bytes;
    std::filesystem::rename(part, file);
    return file.string();
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

}  // namespace locator::test
