-- fixture_dialect3.sql - what only a dialect 3 database can name: a
-- function and an index whose quoted names begin with a blank.
DECLARE EXTERNAL FUNCTION " B_SS" CSTRING(255), CSTRING(10), CSTRING(255), CSTRING(255), CSTRING(255) RETURNS CSTRING(255) ENTRY_POINT 'IF_SS' MODULE_NAME 'morvane';
COMMIT;
CREATE INDEX " data blank" ON data COMPUTED BY (" B_SS"(s1, '=', s2, 'same', 'other'));
COMMIT;
