-- activate_indexes.sql - builds every inactive index of the database: for
-- a database restored with gbak -c -i (whose indexes are all inactive), or
-- whose expression indexes a restore could not build (gbak -c on a server
-- with legacy functions off leaves them in state 3).  switch_to_udr.sql
-- must be in the same folder: this runs its block, which names indexes as
-- the switch does.
--
--   isql-fb -user SYSDBA -i activate_indexes.sql /path/to/database.fdb
--
-- Run it after switch_to_udr.sql, so that the expression indexes are built
-- with the UDR module.  Each index is built and committed on its own; the
-- report says "built index" or "not built" for each, and isql exits with
-- an error if one was not built.  Run it again to retry those.
SET HEADING OFF;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', 'ACTIVATE') < 0;
INPUT switch_to_udr.sql;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', NULL) < 0;
