-- switch_to_psql.sql - moves a database's declarations of morvane's nine
-- functions, legacy or UDR, onto the PSQL edition, in place, keeping every
-- answer: switch_to_udr.sql, which must be in the same folder, with the
-- PSQL edition as its target.  It runs, reports, refuses and checks the
-- indexes as that script does, and each function becomes the PSQL body
-- psql_declare.sql writes, with the argument types and the NULL
-- convention its declaration had.  Rehearse it first:
--
--   isql-fb -user SYSDBA -i rehearse_switch_to_psql.sql /path/to/database.fdb
--   isql-fb -user SYSDBA -i switch_to_psql.sql /path/to/database.fdb
--
-- switch_to_udr.sql moves the PSQL edition's functions back onto the UDR
-- module, NULL conventions included.
SET HEADING OFF;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_TARGET', 'PSQL') < 0;
INPUT switch_to_udr.sql;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_TARGET', NULL) < 0;
