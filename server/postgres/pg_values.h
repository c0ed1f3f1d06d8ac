// Values between the server and PostgreSQL's text forms: binds go as text (numbers in plain
// notation, dates as 'YYYY-MM-DD HH24:MI:SS'), results come back as the embedded server gives
// them (a whole numeric as an integer, numbers as plain text with all their digits, timestamps
// as day numbers).
#pragma once

#include "../engine/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace korva::server {

// The text a bound value travels as; nullopt for NULL (an empty text is NULL, as on Oracle).
// Blobs are sent in binary (isBinaryParam).
std::optional<std::string> paramText(const Value& v);
bool isBinaryParam(const Value& v);
// The type to tell PostgreSQL for a bound value, 0 to let it infer one from the statement.
unsigned paramType(const Value& v);

// numeric's text without trailing zeros after the point ("10.50" gives "10.5", "3.00" "3").
std::string plainNumeric(std::string_view pgText);
// A timestamp or date as text ('2026-12-15 18:00:00[.fff]'), as a day number; nullopt when it
// is not one the server can hold (BC, past 9999, or malformed).
std::optional<double> timestampDays(std::string_view pgText);

} // namespace korva::server
