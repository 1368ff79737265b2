-- activate_indexes.sql - builds every inactive index of the database, for
-- a database restored with gbak -c -i (whose indexes are all inactive):
--
--   isql-fb -user SYSDBA -i activate_indexes.sql /path/to/database.fdb
--
-- Run it after switch_to_udr.sql, so that the expression indexes are built
-- with the UDR module.  One transaction: an error changes nothing.
SET BAIL ON;
SET AUTODDL OFF;
SET HEADING OFF;
SET TERM ^ ;
EXECUTE BLOCK RETURNS (report VARCHAR(200) CHARACTER SET UTF8) AS
  DECLARE idx_name VARCHAR(63) CHARACTER SET UTF8;
  DECLARE db_dialect SMALLINT;
BEGIN
  SELECT MON$SQL_DIALECT FROM MON$DATABASE INTO db_dialect;
  -- Names are kept whole: a quoted name may begin with a blank.
  FOR SELECT TRIM(TRAILING FROM RDB$INDEX_NAME) FROM RDB$INDICES
        WHERE RDB$INDEX_INACTIVE = 1 AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0
        ORDER BY RDB$FOREIGN_KEY NULLS FIRST, RDB$INDEX_NAME
        INTO idx_name DO
  BEGIN
    EXECUTE STATEMENT 'ALTER INDEX ' ||
      IIF(db_dialect = 1, idx_name, '"' || REPLACE(idx_name, '"', '""') || '"') || ' ACTIVE';
    report = 'activated index: ' || idx_name;
    SUSPEND;
  END
END^
SET TERM ; ^
COMMIT;
