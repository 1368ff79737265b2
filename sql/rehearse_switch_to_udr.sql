-- rehearse_switch_to_udr.sql - prints the plan of switch_to_udr.sql, which
-- must be in the same folder, and changes nothing in the database: the
-- exact statements the switch runs, in order, as an isql script (what it
-- leaves alone, and why, as comments), then the indexes check_indexes.sql
-- would check after them.  Run it as switch_to_udr.sql is run:
--
--   isql-fb -user SYSDBA -i rehearse_switch_to_udr.sql /path/to/database.fdb > plan.sql
--
-- Saved beside check_indexes.sql, the plan runs as it is, and does what
-- the switch does: its statements in one transaction that never waits,
-- committed at the end, then the index check.
--
--   isql-fb -user SYSDBA -i plan.sql /path/to/database.fdb
SET HEADING OFF;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', 'REHEARSAL') < 0;
INPUT switch_to_udr.sql;
SELECT '' FROM RDB$DATABASE WHERE RDB$SET_CONTEXT('USER_SESSION', 'MORVANE_SWITCH', NULL) < 0;
