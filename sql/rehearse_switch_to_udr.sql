-- rehearse_switch_to_udr.sql - runs switch_to_udr.sql, which must be in
-- the same folder, as a rehearsal: the same analysis and the same report,
-- in the conditional ("would switch", "would leave alone", "would rebuild
-- index", "would refuse now"), and nothing in the database changes.
--
--   isql-fb -user SYSDBA -i rehearse_switch_to_udr.sql /path/to/database.fdb
SET HEADING OFF;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', 'REHEARSAL') < 0;
INPUT switch_to_udr.sql;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', NULL) < 0;
