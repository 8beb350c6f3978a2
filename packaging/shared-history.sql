-- A database for TORVAN's shared workshop history, and a role that may use
-- only it. Run once as a PostgreSQL superuser:
--     sudo -u postgres psql -f shared-history.sql
-- then give the role a password (\password torvan) or use certificate or
-- peer authentication, and allow the benches in pg_hba.conf.
--
-- The role owns its database and nothing else: the first TORVAN that
-- connects makes the tables there and brings them up to date later. It
-- cannot log in to other databases, make databases or roles, or read
-- anyone else's data.
CREATE ROLE torvan LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION;
CREATE DATABASE torvan OWNER torvan ENCODING 'UTF8' TEMPLATE template0;
REVOKE ALL ON DATABASE torvan FROM PUBLIC;
GRANT CONNECT, TEMPORARY ON DATABASE torvan TO torvan;
