-- fixture.sql - read before every SQL test file, without echo: the seven
-- operators of the string table (the first six are the other tables').
CREATE TABLE ops (op VARCHAR(2) CHARACTER SET NONE);
INSERT INTO ops VALUES ('=');
INSERT INTO ops VALUES ('<>');
INSERT INTO ops VALUES ('<');
INSERT INTO ops VALUES ('>');
INSERT INTO ops VALUES ('<=');
INSERT INTO ops VALUES ('>=');
INSERT INTO ops VALUES ('$');
COMMIT;
