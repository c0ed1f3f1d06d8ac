// The runtime of the Oracle dialect on PostgreSQL: schema korva_rt with the functions and
// operators that the PostgreSQL emitter's statements call (server/dialect/target_postgres.cpp).
#pragma once

#include <string>
#include <vector>

namespace korva::server {

// The statements creating schema korva_rt and everything in it, in order; run once per
// database, in the creating transaction, before any translated DDL. Sessions run with
// search_path = korva_rt, pg_catalog, public, so the operators defined here win over
// pg_catalog's of the same signature.
const std::vector<std::string>& postgresRuntimeStatements();

} // namespace korva::server
