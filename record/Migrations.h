#pragma once
#include <array>

namespace record {

// One step of the history's schema, for each kind of store: step i brings
// version i to i + 1. A step that has nothing to do on one kind says so
// with an empty statement.
struct MigrationStep {
    const char* sqlite;
    const char* postgres;
};

inline constexpr int kSchemaVersion = 11;
extern const std::array<MigrationStep, kSchemaVersion> kMigrationSteps;

}  // namespace record
