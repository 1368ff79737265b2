-- refused.sql - psql_declare.sql with MORVANE_WIDTH 8192 and
-- MORVANE_CHARSET UTF8, which would take 32768 bytes: refused, naming the
-- setting, and nothing is left declared.
SET LIST ON;
SELECT COUNT(*) AS functions_left FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME STARTING WITH 'IF_';
SELECT COUNT(*) AS exceptions_left FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME STARTING WITH 'MORVANE';
