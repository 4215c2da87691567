// The service's whole behaviour as a pure function from a request to a response, so that
// tests and the fuzzer reach it without a socket.
#pragma once

#include <string>
#include <string_view>

#include "table.h"

namespace locator {

inline constexpr std::size_t kMaxBatchNumbers = 1000;

struct Response {
  int status = 200;
  std::string_view content_type;  // always a literal
  std::string_view allow;         // for 405: the methods the path takes
  std::string body;               // reused between requests to keep its capacity
};

// Answers one request. `target` is the request target as received (path and query),
// `body` the request body. Never throws for any input bytes.
void answer(const Table& table, std::string_view method, std::string_view target,
            std::string_view body, Response& out);

// Reduces a number as a user types it ("+86 138-0013-8000") to its 11 digits, or returns
// an empty view when it is not 11 digits starting with 1 once blanks, dashes and the
// country code are gone.
// The view points into `number` or into `scratch`.
std::string_view national_digits(std::string_view number, std::string& scratch);

// The record of a number as typed, or null when it is no valid Chinese mobile number.
const Record* locate(const Table& table, std::string_view number, std::string& scratch);

// Appends the JSON object of one number, as GET /locating/?output=json answers it, without
// a line break; returns the number's record, or null.
const Record* append_json_answer(const Table& table, std::string_view number, std::string& scratch,
                                 std::string& body);

// Decodes %XX escapes; a literal '+' stays a plus sign. Returns false on a bad escape.
bool percent_decode(std::string_view in, std::string& out);

}  // namespace locator
