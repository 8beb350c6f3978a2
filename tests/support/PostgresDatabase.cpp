/*
 * Gives a test its own PostgreSQL database. The constructor creates it under a random name and
 * keeps a connection string for Exec; the destructor looks the server up again and drops it.
 */
#include "tests/support/PostgresDatabase.h"

#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>

std::string PostgresDatabase::Server() {
    const char* file = std::getenv("TORVAN_TEST_POSTGRES");
    if (!file || !*file) throw std::runtime_error("TORVAN_TEST_POSTGRES is not set: run the test through ctest");
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line.empty())
        throw std::runtime_error(std::string("no test server: ") + file + " is missing or empty");
    return line;
}

PostgresDatabase::PostgresDatabase() {
    const std::string server = Server();
    std::random_device random;
    name_ = "torvan_test_" + std::to_string(random()) + std::to_string(random());
    pqxx::connection admin(server);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence nontransaction.
    pqxx::nontransaction(admin).exec0("CREATE DATABASE " + admin.quote_name(name_));
    // The server's string names database "postgres"; the last dbname given wins.
    connection_ = server + " dbname=" + name_;
}

PostgresDatabase::~PostgresDatabase() {
    // An exception leaving a destructor ends the program, and both Server() and the connection can
    // throw.
    try {
        pqxx::connection admin(Server());
        // FORCE ends sessions still open on the database, which would otherwise block the drop.
        pqxx::nontransaction(admin).exec0("DROP DATABASE IF EXISTS " + admin.quote_name(name_) + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The server is stopped with its data when the run ends.
    }
}

void PostgresDatabase::Exec(const std::string& sql) const {
    pqxx::connection c(connection_);
    pqxx::nontransaction(c).exec(sql);
}
