// Builds the service's number-location table from libphonenumber's offline geocoder and
// the small tables kept in locator/tables/. Runs at build time; the service itself never
// links libphonenumber, so a user can swap the table without rebuilding anything.
#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <unicode/locid.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  for (;;) {
    auto end = s.find(sep, start);
    out.push_back(s.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// Reads one of our own tables: '#' comments, a header row, then `columns` tab-separated fields.
Rows read_table(const std::string& path, std::size_t columns) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open");
  Rows rows;
  std::string line;
  bool header_seen = false;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    auto fields = split(line, '\t');
    if (fields.size() != columns)
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected " +
                               std::to_string(columns) + " tab-separated fields");
    if (!header_seen) { header_seen = true; continue; }
    rows.push_back(std::move(fields));
  }
  return rows;
}

bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool ends_with(const std::string& s, const std::string& p) {
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

const std::vector<std::string> kMunicipalities = {"北京", "上海", "天津", "重庆"};
// The geocoder already writes the autonomous regions by their short names.
const std::vector<std::string> kRegions = {"内蒙古", "宁夏", "广西", "新疆", "西藏"};

struct Place {
  std::string province;  // as the geocoder writes it, e.g. "广东省", "广西", "北京市"
  std::vector<std::string> cities;  // e.g. {"深圳市"}; a municipality names itself
};

// Splits "广东省深圳市", "内蒙古包头市", "北京市" or "辽宁省沈阳市、铁岭市" into province and
// cities. Returns false for the country-wide fallback ("中国") and for nothing at all.
bool split_place(const std::string& description, Place& place) {
  place = {};
  if (description.empty() || description == "中国") return false;
  for (const auto& m : kMunicipalities) {
    if (description == m || description == m + "市") {
      place.province = m + "市";
      place.cities = {m + "市"};
      return true;
    }
  }
  std::string rest;
  if (auto at = description.find("省"); at != std::string::npos) {
    place.province = description.substr(0, at + std::string("省").size());
    rest = description.substr(place.province.size());
  } else {
    for (const auto& r : kRegions)
      if (starts_with(description, r)) place.province = r;
    if (place.province.empty())
      throw std::runtime_error("cannot split the geocoder's place name \"" + description + "\"");
    rest = description.substr(place.province.size());
  }
  std::string::size_type start = 0;
  const std::string comma = "、";
  for (;;) {
    auto end = rest.find(comma, start);
    place.cities.push_back(rest.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + comma.size();
  }
  return true;
}

std::string short_province(const std::string& p) {
  for (const char* suffix : {"省", "市"})
    if (ends_with(p, suffix)) return p.substr(0, p.size() - std::string(suffix).size());
  return p;
}

std::string short_city(const std::string& c) {
  const std::string shi = "市";
  if (ends_with(c, shi) && c.size() > shi.size()) return c.substr(0, c.size() - shi.size());
  return c;
}

std::string describe(const i18n::phonenumbers::PhoneNumberOfflineGeocoder& geocoder,
                     unsigned long long national) {
  i18n::phonenumbers::PhoneNumber number;
  number.set_country_code(86);
  number.set_national_number(national);
  // Valid-number variant: libphonenumber's own validity metadata is older than the numbering
  // plan in carriers.tsv, and a block it does not know yet may still have place data.
  return geocoder.GetDescriptionForValidNumber(number, icu::Locale("zh"));
}

struct Options {
  std::string carriers, city_changes, area_codes, out, source_version, source_date;
};

int run(const Options& o) {
  const Rows carriers = read_table(o.carriers, 4);
  const Rows changes = read_table(o.city_changes, 4);
  const Rows own_codes = read_table(o.area_codes, 3);

  std::map<std::string, std::string> renamed;  // "省+市" as the geocoder writes it -> today's
  for (const auto& r : changes) renamed[r[0]] = r[1];
  auto today = [&](const std::string& province, const std::string& city) {
    auto it = renamed.find(province + city);
    if (it == renamed.end()) return city;
    if (!starts_with(it->second, province))
      throw std::runtime_error("city-changes: " + it->first + " moves to another province");
    return it->second.substr(province.size());
  };

  i18n::phonenumbers::PhoneNumberOfflineGeocoder geocoder;

  // Area codes by city, from the geocoder's fixed-line place names: 010, 02x, then 0300-0999.
  // Keyed by the geocoder's own name, not today's: a city merged into another keeps its code
  // (莱芜 dials 0634 as part of 济南), which keying by today's city would mix with the new one's.
  std::map<std::string, std::set<std::string>> codes_by_city;  // key: short province|short city
  std::vector<int> area_codes = {10};
  for (int c = 20; c <= 29; ++c) area_codes.push_back(c);
  for (int c = 300; c <= 999; ++c) area_codes.push_back(c);
  for (int code : area_codes) {
    const unsigned long long subscriber = code < 100 ? 62345678ULL : 2345678ULL;
    const unsigned long long scale = code < 100 ? 100000000ULL : 10000000ULL;
    Place place;
    if (!split_place(describe(geocoder, code * scale + subscriber), place)) continue;
    for (const auto& city : place.cities)
      codes_by_city[short_province(place.province) + "|" + short_city(city)].insert("0" + std::to_string(code));
  }
  std::map<std::string, std::string> own_code;  // short province|short city -> code
  for (const auto& r : own_codes) {
    auto parts = split(r[0], '|');
    if (parts.size() != 2) throw std::runtime_error("area-codes: bad place " + r[0]);
    own_code[r[0]] = r[1];
  }

  std::ofstream out(o.out + ".tmp", std::ios::binary);
  out << "# Quorvin number-location table: 7-digit mobile number prefix -> place, area code, carrier.\n"
         "# Made at build time by locator/gen/make_table.cpp; the service reads it at start\n"
         "# (lay tables of your own over it with --data FILE). Empty fields are not known to the sources below.\n"
         "# version: libphonenumber " << o.source_version << " (Debian package of " << o.source_date << ")\n"
         "# source: libphonenumber " << o.source_version << " (Debian package of " << o.source_date
      << "), offline geocoder, locale zh: province, city; area codes from its fixed-line place names\n"
         "# source: locator/tables/city-changes.tsv: today's names of renamed, divided and merged cities\n"
         "# source: locator/tables/area-codes.tsv: area codes of cities the geocoder gives none, two or a former one for\n"
         "# source: locator/tables/carriers.tsv: carrier by number block (MIIT numbering plan, as of 2024)\n"
         "prefix\tprovince\tcity\tareacode\tpostcode\tcorp\tcard\n";

  long rows = 0, placed = 0, coded = 0;
  std::set<std::string> unresolved;
  for (long prefix = 1000000; prefix <= 1999999; ++prefix) {
    const std::string digits = std::to_string(prefix);
    const std::vector<std::string>* carrier = nullptr;
    for (const auto& r : carriers)
      if (starts_with(digits, r[0]) && (!carrier || r[0].size() > (*carrier)[0].size()))
        carrier = &r;
    if (!carrier) continue;

    std::string province, city, code;
    Place place;
    if (split_place(describe(geocoder, prefix * 10000ULL), place)) {
      if (place.cities.size() != 1)
        throw std::runtime_error("prefix " + digits + " has more than one city");
      province = short_province(place.province);
      city = short_city(today(place.province, place.cities[0]));
      // A divided city (巢湖) has no city today, and its former code is no longer dialled.
      if (!city.empty()) {
        const std::string key = province + "|" + short_city(place.cities[0]);
        if (auto own = own_code.find(key); own != own_code.end()) {
          code = own->second;
        } else if (auto it = codes_by_city.find(key); it != codes_by_city.end() && it->second.size() == 1) {
          code = *it->second.begin();
        } else {
          unresolved.insert(key);
        }
      }
    }
    ++rows;
    placed += !city.empty();
    coded += !code.empty();
    out << digits << '\t' << province << '\t' << city << '\t' << code << "\t\t" << (*carrier)[1]
        << "\t\n";
  }
  out.close();
  if (!out) throw std::runtime_error(o.out + ": cannot write");
  if (std::rename((o.out + ".tmp").c_str(), o.out.c_str()) != 0)
    throw std::runtime_error(o.out + ": cannot replace");
  for (const auto& key : unresolved)
    std::cerr << "make_table: no single area code for " << key
              << " (add it to locator/tables/area-codes.tsv)\n";
  std::cerr << "make_table: " << rows << " prefixes, " << placed << " with a city, " << coded
            << " with an area code\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::map<std::string, std::string*> flags = {
      {"--carriers", &o.carriers},       {"--city-changes", &o.city_changes},
      {"--area-codes", &o.area_codes},   {"--out", &o.out},
      {"--source-version", &o.source_version}, {"--source-date", &o.source_date}};
  for (int i = 1; i + 1 < argc; i += 2) {
    auto it = flags.find(argv[i]);
    if (it == flags.end()) {
      std::cerr << "make_table: unknown option " << argv[i] << "\n";
      return 2;
    }
    *it->second = argv[i + 1];
  }
  try {
    return run(o);
  } catch (const std::exception& e) {
    std::cerr << "make_table: " << e.what() << "\n";
    return 1;
  }
}
