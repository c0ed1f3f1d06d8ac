// Salted, slow hashes of role passwords (PBKDF2-HMAC-SHA256): the database keeps only these.
#pragma once

#include <string>

namespace korva::server {

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
std::string hashRolePassword(const std::string& password);
// Constant-time comparison against a stored hash; false for a malformed one.
bool verifyRolePassword(const std::string& password, const std::string& stored);
// A random password for a new database (24 characters, letters and digits).
std::string randomRolePassword();

} // namespace korva::server
