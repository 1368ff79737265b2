-- rehearse_switch_to_psql.sql - prints the plan of switch_to_psql.sql,
-- which must be in the same folder with switch_to_udr.sql, and changes
-- nothing in the database, as rehearse_switch_to_udr.sql does for the UDR
-- module:
--
--   isql-fb -user SYSDBA -i rehearse_switch_to_psql.sql /path/to/database.fdb > plan.sql
--
-- Saved beside check_indexes.sql, the plan runs as it is:
--
--   isql-fb -user SYSDBA -i plan.sql /path/to/database.fdb
SET HEADING OFF;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_TARGET', 'PSQL') < 0;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', 'REHEARSAL') < 0;
INPUT switch_to_udr.sql;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', NULL) < 0;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_TARGET', NULL) < 0;
