-- dropped.sql - psql_declare.sql, then psql_drop.sql: nothing is left.
SET LIST ON;
SELECT COUNT(*) AS functions_left FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME STARTING WITH 'IF_';
SELECT COUNT(*) AS exceptions_left FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME STARTING WITH 'MORVANE';
