/*
 * Recognises and validates TOML scalar spellings at a cursor. read_string picks the single-line or
 * multi-line reader; both decode escapes through read_escape and reject control characters.
 * read_scalar gathers a run of token characters, then sorts it into boolean, date or time, or
 * number and validates it by kind. The number and date checks work on the finished token as a
 * string_view with index-advancing helpers, so they never move the cursor, and read_scalar reports
 * their faults at the token's start.
 */
#include "vozizu/tomledit/internal/scalars.h"

#include <string_view>

#include "vozizu/unicode/utf8.h"

namespace vozizu::tomledit::internal {
namespace {

// Character classes for each radix; is_digit_run and check_radix_integer take them as plain
// function pointers.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal_digit(char c) { return c >= '0' && c <= '7'; }
bool is_binary_digit(char c) { return c == '0' || c == '1'; }

// Only called after is_hex_digit has accepted c, so any character that is not a decimal digit or a
// lower-case letter is treated as upper-case.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Reads the escape after a backslash (the cursor is on the backslash).
bool read_escape(Cursor& cursor, std::string& decoded) {
  // start is kept so every fault is reported at the backslash, not at the character that broke the
  // escape.
  const std::size_t start = cursor.pos();
  cursor.advance();
  const char c = cursor.peek();
  switch (c) {
    case 'b':
      decoded += '\b';
      cursor.advance();
      return true;
    case 't':
      decoded += '\t';
      cursor.advance();
      return true;
    case 'n':
      decoded += '\n';
      cursor.advance();
      return true;
    case 'f':
      decoded += '\f';
      cursor.advance();
      return true;
    case 'r':
      decoded += '\r';
      cursor.advance();
      return true;
    case '"':
      decoded += '"';
      cursor.advance();
      return true;
    case '\\':
      decoded += '\\';
      cursor.advance();
      return true;
    case 'u':
    case 'U': {
      const std::size_t length = c == 'u' ? 4 : 8;
      cursor.advance();
      char32_t code = 0;
      for (std::size_t i = 0; i < length; ++i) {
        if (!is_hex_digit(cursor.peek())) {
          return cursor.fail(
              start, std::string("\\") + c + " must be followed by " + std::to_string(length) + " hexadecimal digits");
        }
        code = code * 16 + static_cast<char32_t>(hex_value(cursor.peek()));
        cursor.advance();
      }
      if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return cursor.fail(start, "escape " + std::string(cursor.since(start)) + " is not a Unicode scalar value");
      }
      unicode::append_utf8(decoded, code);
      return true;
    }
    default: return cursor.fail(start, "invalid escape sequence in a string");
  }
}

// Closing quotes of a multi-line string: up to two quote characters may stand just before the
// closing three, and belong to the string.
bool read_multiline_end(Cursor& cursor, char quote, std::string& decoded, bool& done) {
  // Counts the quote run without consuming it, so one count decides between content and closing.
  std::size_t run = 0;
  while (cursor.peek(run) == quote) {
    ++run;
  }
  // Fewer than three quotes are content: in a multi-line string, `a""b` keeps both quotes and
  // reading goes on.
  if (run < 3) {
    decoded.append(run, quote);
    cursor.advance(run);
    done = false;
    return true;
  }
  if (run > 5) {
    return cursor.fail("too many quotes at the end of a multi-line string");
  }
  // Three to five quotes: the last three close the string and the first run - 3 are content, so
  // four quotes at the end add one quote. Six or more cannot be split that way.
  decoded.append(run - 3, quote);
  cursor.advance(run);
  done = true;
  return true;
}

bool read_single_line(Cursor& cursor, char quote, std::string& decoded) {
  const std::size_t start = cursor.pos();
  cursor.advance();
  while (true) {
    // A line break before the closing quote is a fault, because single-line strings cannot span
    // lines.
    if (cursor.at_end() || cursor.at_newline()) {
      return cursor.fail(start, "unterminated string");
    }
    const char c = cursor.peek();
    if (c == quote) {
      cursor.advance();
      return true;
    }
    // Only basic strings (double quote) have escapes; in a literal string a backslash is an
    // ordinary character.
    if (c == '\\' && quote == '"') {
      if (!read_escape(cursor, decoded)) {
        return false;
      }
      continue;
    }
    // A non-null result names a forbidden control character at the cursor; otherwise c is copied
    // as is.
    if (const char* problem = control_character_problem(cursor)) {
      return cursor.fail(problem);
    }
    decoded += c;
    cursor.advance();
  }
}

bool read_multiline(Cursor& cursor, char quote, std::string& decoded) {
  const std::size_t start = cursor.pos();
  cursor.advance(3);
  if (cursor.at_newline()) {  // a line break right after the opening quotes is not part of the string
    cursor.skip_newline();
  }
  while (true) {
    if (cursor.at_end()) {
      return cursor.fail(start, "unterminated multi-line string");
    }
    const char c = cursor.peek();
    // Quotes are tested first, so a whole run of them goes to read_multiline_end before any single
    // quote could be copied.
    if (c == quote) {
      bool done = false;
      if (!read_multiline_end(cursor, quote, decoded, done)) {
        return false;
      }
      if (done) {
        return true;
      }
      continue;
    }
    // A line break is decoded as '\n', and skip_newline consumes its full spelling.
    if (cursor.at_newline()) {
      decoded += '\n';
      cursor.skip_newline();
      continue;
    }
    if (c == '\\' && quote == '"') {
      // A backslash at the end of a line (blanks may follow it) removes the line break and all
      // blanks and line breaks after it.
      std::size_t ahead = 1;
      // Looks ahead past blanks without consuming them, so a backslash followed by blanks and then
      // other text falls through to read_escape and fails there.
      while (cursor.peek(ahead) == ' ' || cursor.peek(ahead) == '\t') {
        ++ahead;
      }
      if (cursor.peek(ahead) == '\n' || (cursor.peek(ahead) == '\r' && cursor.peek(ahead + 1) == '\n')) {
        // Line-ending backslash confirmed: consume it and its blanks, then every following blank
        // and line break, so decoding resumes at the next content character.
        cursor.advance(ahead);
        while (cursor.peek() == ' ' || cursor.peek() == '\t' || cursor.at_newline()) {
          if (cursor.at_newline()) {
            cursor.skip_newline();
          } else {
            cursor.advance();
          }
        }
        continue;
      }
      if (!read_escape(cursor, decoded)) {
        return false;
      }
      continue;
    }
    if (const char* problem = control_character_problem(cursor)) {
      return cursor.fail(problem);
    }
    decoded += c;
    cursor.advance();
  }
}

// Digits of one kind with single underscores between them.
bool is_digit_run(std::string_view s, bool (*is_digit)(char)) {
  // Both ends must be digits; this rejects empty input and keeps s[i - 1] and s[i + 1] below in
  // range for any underscore.
  if (s.empty() || !is_digit(s.front()) || !is_digit(s.back())) {
    return false;
  }
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      // An underscore needs a digit on each side, so "1__2" fails at the first underscore, whose
      // right neighbour is '_'.
      if (!is_digit(s[i + 1]) || !is_digit(s[i - 1])) {
        return false;
      }
    } else if (!is_digit(s[i])) {
      return false;
    }
  }
  return true;
}

std::string without_underscores(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '_') {
      out += c;
    }
  }
  return out;
}

// Compares decimal digit strings without leading zeros by magnitude.
bool decimal_exceeds(const std::string& digits, std::string_view limit) {
  // Without leading zeros a longer string is larger; at equal length, byte comparison matches
  // numeric order.
  if (digits.size() != limit.size()) {
    return digits.size() > limit.size();
  }
  return digits > limit;
}

bool check_radix_integer(std::string_view body, int radix) {
  bool (*is_digit)(char) = radix == 16 ? is_hex_digit : radix == 8 ? is_octal_digit : is_binary_digit;
  if (!is_digit_run(body, is_digit)) {
    return false;
  }
  // Leaves only significant digits: underscores and leading zeros go, and an all-zero body becomes
  // empty and passes.
  std::string digits = without_underscores(body);
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "" : digits.substr(first);
  const std::size_t bits_per_digit = radix == 16 ? 4 : radix == 8 ? 3 : 1;
  // The largest value is 2^63 - 1: at most 63 significant bits.
  if (digits.size() * bits_per_digit <= 63) {
    return true;
  }
  // Sixteen hex digits fit only when the top digit is below 8, so 0x7FFF_FFFF_FFFF_FFFF passes and
  // 0x8000000000000000 fails. Octal and binary have no such partial case: 22 octal or 64 binary
  // significant digits are at least 2^63.
  if (radix == 16) {
    return digits.size() == 16 && hex_value(digits[0]) < 8;
  }
  return false;
}

// "0" alone passes; "01" and "0_1" count as leading zeros.
bool starts_with_leading_zero(std::string_view digits) { return digits.size() > 1 && digits[0] == '0'; }

bool check_float(std::string_view body) {
  // classify_number has already stripped the sign, so "+inf" and "-nan" arrive here as "inf" and
  // "nan".
  if (body == "inf" || body == "nan") {
    return true;
  }
  // Splits into a whole part, an optional fraction after '.', and an optional exponent after e or
  // E; substr with npos keeps the rest of the text when a part is absent.
  const std::size_t exponent = body.find_first_of("eE");
  const std::string_view mantissa = body.substr(0, exponent);
  const std::size_t dot = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, dot);
  // The whole part is required and must not start with a zero: ".5" and "01.5" fail, "0.5" passes.
  if (!is_digit_run(whole, is_decimal_digit) || starts_with_leading_zero(whole)) {
    return false;
  }
  // A dot needs digits after it, so "1." and "1.e5" fail.
  if (dot != std::string_view::npos && !is_digit_run(mantissa.substr(dot + 1), is_decimal_digit)) {
    return false;
  }
  if (exponent != std::string_view::npos) {
    // The exponent may carry one sign, then a digit run where leading zeros are allowed: "1e+05"
    // passes, while "1e" and "1e+" fail.
    std::string_view power = body.substr(exponent + 1);
    if (!power.empty() && (power[0] == '+' || power[0] == '-')) {
      power.remove_prefix(1);
    }
    if (!is_digit_run(power, is_decimal_digit)) {
      return false;
    }
  }
  return true;
}

// Reads `count` decimal digits at `s[i]` into `value`.
bool read_digits(std::string_view s, std::size_t& i, std::size_t count, int& value) {
  // Moves i past each digit it reads, so callers chain reads on one index; it fails if the text
  // runs out before count digits.
  value = 0;
  for (std::size_t n = 0; n < count; ++n, ++i) {
    if (i >= s.size() || !is_decimal_digit(s[i])) {
      return false;
    }
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

// Consumes c only on a match, so alternatives can be tried one after another at the same index.
bool expect(std::string_view s, std::size_t& i, char c) {
  if (i < s.size() && s[i] == c) {
    ++i;
    return true;
  }
  return false;
}

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 is a leap year and 1900 is not, so "1900-02-29" fails.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool read_date(std::string_view s, std::size_t& i) {
  int year = 0, month = 0, day = 0;
  // The && chain short-circuits, so days_in_month only sees a month already checked to be 1 to 12.
  return read_digits(s, i, 4, year) && expect(s, i, '-') && read_digits(s, i, 2, month) && expect(s, i, '-') &&
         read_digits(s, i, 2, day) && month >= 1 && month <= 12 && day >= 1 && day <= days_in_month(year, month);
}

bool read_time(std::string_view s, std::size_t& i) {
  int hour = 0, minute = 0, second = 0;
  // A second of 60 is accepted, which allows a leap second.
  if (!(read_digits(s, i, 2, hour) && expect(s, i, ':') && read_digits(s, i, 2, minute) && expect(s, i, ':') &&
        read_digits(s, i, 2, second) && hour <= 23 && minute <= 59 && second <= 60)) {
    return false;
  }
  // Fractional seconds may have any number of digits but need at least one: "07:32:00." fails.
  if (expect(s, i, '.')) {
    const std::size_t first = i;
    while (i < s.size() && is_decimal_digit(s[i])) {
      ++i;
    }
    return i > first;
  }
  return true;
}

bool read_offset(std::string_view s, std::size_t& i) {
  if (expect(s, i, 'Z') || expect(s, i, 'z')) {
    return true;
  }
  if (!(expect(s, i, '+') || expect(s, i, '-'))) {
    return false;
  }
  int hour = 0, minute = 0;
  // A numeric offset is +HH:MM or -HH:MM, with hours up to 23 and minutes up to 59.
  return read_digits(s, i, 2, hour) && expect(s, i, ':') && read_digits(s, i, 2, minute) && hour <= 23 && minute <= 59;
}

bool classify_date_time(std::string_view token, ValueKind& kind) {
  std::size_t i = 0;
  // A time alone is recognised by a colon at index 2, as in "07:32:00"; any other token must start
  // with a full date.
  if (token.size() >= 3 && token[2] == ':') {
    kind = ValueKind::LocalTime;
    return read_time(token, i) && i == token.size();
  }
  if (!read_date(token, i)) {
    return false;
  }
  if (i == token.size()) {
    kind = ValueKind::LocalDate;
    return true;
  }
  // Date and time may be joined by T, t or a space; the space form reaches here only after
  // read_scalar has joined the two words.
  if (!(expect(token, i, 'T') || expect(token, i, 't') || expect(token, i, ' ')) || !read_time(token, i)) {
    return false;
  }
  if (i == token.size()) {
    kind = ValueKind::LocalDateTime;
    return true;
  }
  // Anything after the time must be an offset, so kind is set before the check; when it fails the
  // caller reports the fault.
  kind = ValueKind::OffsetDateTime;
  return read_offset(token, i) && i == token.size();
}

// Characters an unquoted scalar may contain; the token ends at the first other character, such as
// a blank, ',' or ']'.
bool is_token_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_decimal_digit(c) || c == '_' || c == '+' || c == '-' ||
         c == '.' || c == ':';
}

// Only the start is checked: four digits and '-' (a date) or two digits and ':' (a time).
// classify_date_time does the full validation.
bool looks_like_date_or_time(std::string_view token) {
  const bool date = token.size() >= 5 && is_decimal_digit(token[0]) && is_decimal_digit(token[1]) &&
                    is_decimal_digit(token[2]) && is_decimal_digit(token[3]) && token[4] == '-';
  const bool time = token.size() >= 3 && is_decimal_digit(token[0]) && is_decimal_digit(token[1]) && token[2] == ':';
  return date || time;
}

bool classify_number(std::string_view token, ValueKind& kind) {
  std::string_view body = token;
  const bool signed_number = !body.empty() && (body[0] == '+' || body[0] == '-');
  if (signed_number) {
    body.remove_prefix(1);
  }
  // Prefixed integers take no sign, so "+0x1" is classed as Integer and then rejected.
  if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'o' || body[1] == 'b')) {
    kind = ValueKind::Integer;
    const int radix = body[1] == 'x' ? 16 : body[1] == 'o' ? 8 : 2;
    return !signed_number && check_radix_integer(body.substr(2), radix);
  }
  // "inf", "nan" or any '.', 'e' or 'E' makes a float; hex was handled first, so "0xE" never
  // reaches this test.
  if (body == "inf" || body == "nan" || body.find_first_of(".eE") != std::string_view::npos) {
    kind = ValueKind::Float;
    return check_float(body);
  }
  kind = ValueKind::Integer;
  if (!is_digit_run(body, is_decimal_digit) || starts_with_leading_zero(body)) {
    return false;
  }
  const std::string digits = without_underscores(body);
  // The limit depends on the sign because the range is -2^63 to 2^63 - 1: "-9223372036854775808"
  // passes, and the same digits unsigned or with '+' fail.
  return !decimal_exceeds(digits, token[0] == '-' ? "9223372036854775808" : "9223372036854775807");
}

}  // namespace

bool read_string(Cursor& cursor, bool allow_multiline, std::string& decoded) {
  const char quote = cursor.peek();
  // Keys pass false, so a key spelled `"""` is read as an empty string followed by a stray quote.
  if (allow_multiline && cursor.peek(1) == quote && cursor.peek(2) == quote) {
    return read_multiline(cursor, quote, decoded);
  }
  return read_single_line(cursor, quote, decoded);
}

bool read_scalar(Cursor& cursor, ValueKind& kind) {
  const std::size_t start = cursor.pos();
  while (is_token_char(cursor.peek())) {
    cursor.advance();
  }
  // A date and a time may be separated by a space.
  if (cursor.pos() - start == 10 && cursor.peek() == ' ' && is_decimal_digit(cursor.peek(1)) &&
      is_decimal_digit(cursor.peek(2)) && cursor.peek(3) == ':' && looks_like_date_or_time(cursor.since(start))) {
    // The space joins the token only when the first word is exactly ten characters shaped like a
    // date and the next three are two digits and ':'; so "1979-05-27 # note" stays a date.
    cursor.advance();
    while (is_token_char(cursor.peek())) {
      cursor.advance();
    }
  }
  const std::string_view token = cursor.since(start);
  // An empty token means the cursor is on a character that cannot begin any scalar.
  if (token.empty()) {
    return cursor.fail(start, "expected a value");
  }
  if (token == "true" || token == "false") {
    kind = ValueKind::Boolean;
    return true;
  }
  // Dates and times are tried before numbers, so "1979-05-27" is not judged as a malformed number.
  if (looks_like_date_or_time(token)) {
    if (!classify_date_time(token, kind)) {
      return cursor.fail(start, "invalid date or time '" + std::string(token) + "'");
    }
    return true;
  }
  if (!classify_number(token, kind)) {
    return cursor.fail(start, "invalid value '" + std::string(token) + "'");
  }
  return true;
}

}  // namespace vozizu::tomledit::internal
