-- widths.sql - what the nine are declared with: udr_declare.sql and
-- udr_declare_width.sql at its defaults must declare the same.
SET LIST ON;
SELECT TRIM(a.RDB$FUNCTION_NAME) AS function_name, a.RDB$ARGUMENT_POSITION AS argument_position,
       TRIM(a.RDB$ARGUMENT_NAME) AS argument, f.RDB$FIELD_TYPE AS field_type,
       f.RDB$FIELD_LENGTH AS bytes, f.RDB$CHARACTER_LENGTH AS characters,
       TRIM(c.RDB$CHARACTER_SET_NAME) AS charset, TRIM(p.RDB$ENTRYPOINT) AS entry_point
FROM RDB$FUNCTION_ARGUMENTS a
JOIN RDB$FUNCTIONS p ON p.RDB$FUNCTION_NAME = a.RDB$FUNCTION_NAME
LEFT JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = a.RDB$FIELD_SOURCE
LEFT JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID
WHERE a.RDB$FUNCTION_NAME STARTING WITH 'IF_'
ORDER BY a.RDB$FUNCTION_NAME, a.RDB$ARGUMENT_POSITION;
SELECT IF_SS('cd', '$', 'abcd', 'inside', 'outside') AS still_answers FROM RDB$DATABASE;
