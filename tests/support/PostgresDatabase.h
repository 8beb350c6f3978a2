#pragma once
#include <string>

// A database of its own on the tests' PostgreSQL server (the file that
// TORVAN_TEST_POSTGRES names holds the server's connection string), made
// empty for one test and dropped after it. Without the server the
// constructor throws: a store test never passes by skipping.
class PostgresDatabase {
public:
    PostgresDatabase();
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    // The libpq connection string of this database.
    const std::string& Connection() const { return connection_; }
    const std::string& Name() const { return name_; }
    // Runs `sql` in this database as the server's superuser.
    void Exec(const std::string& sql) const;
    // The server's own connection string (database "postgres").
    static std::string Server();

private:
    std::string name_;
    std::string connection_;
};
