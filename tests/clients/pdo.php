<?php
// pdo.php CASES DATABASE CHARSET MODULE - binds every call of the case table
// for MODULE (legacy or udr) to the functions through PHP's PDO_Firebird on
// a CHARSET connection, and compares each answer with the table's.  The
// parameters are wrapped in the CAST that makes both modules take bound
// values whole and NULL alike (see the README); then the same call is made
// without it once, to show what a plain parameter does.  User and password
// from ISC_USER and ISC_PASSWORD.
[$script, $cases, $database, $charset, $module] = $argv;
$pdo = new PDO("firebird:dbname=$database;charset=$charset", getenv('ISC_USER'),
               getenv('ISC_PASSWORD'), [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION]);
$pdo->setAttribute(PDO::FB_ATTR_TIMESTAMP_FORMAT, '%Y-%m-%d %H:%M:%S');

const TYPES = ['S' => 'VARCHAR(8191) CHARACTER SET NONE', 'N' => 'DOUBLE PRECISION',
               'T' => 'TIMESTAMP'];
function call_sql(string $function, bool $cast): string {
    $kinds = [$function[3], 'S', $function[3], $function[4], $function[4]];
    $parameters = array_map(fn($k) => $cast ? 'CAST(? AS ' . TYPES[$k] . ')' : '?', $kinds);
    return "SELECT $function(" . implode(', ', $parameters) . ") FROM RDB\$DATABASE";
}
function decode(string $value): ?string {
    if ($value === '-') return null;
    $text = substr($value, 2);
    return $value[0] === 's' ? hex2bin($text) : $text;
}
function same(?string $expected, $got, string $kind): bool {
    if ($expected === null || $got === null) return $expected === $got;
    if ($kind === 'n') return (float)$got === (float)$expected;
    if ($kind === 't') return substr((string)$got, 0, 19) === $expected;
    return (string)$got === $expected;
}
function call(PDO $pdo, array &$statements, string $sql, array $arguments) {
    $statement = $statements[$sql] ??= $pdo->prepare($sql);
    foreach ($arguments as $i => $a) {
        $statement->bindValue($i + 1, $a, $a === null ? PDO::PARAM_NULL : PDO::PARAM_STR);
    }
    $statement->execute();
    $answer = $statement->fetchColumn();
    $statement->closeCursor();
    return $answer;
}

$statements = [];
$calls = 0;
$wrong = [];
foreach (file($cases, FILE_IGNORE_NEW_LINES) as $line) {
    $fields = explode("\t", $line);
    if ($fields[1] !== $module) continue;
    $arguments = array_map('decode', array_slice($fields, 2, 5));
    $expected = decode($fields[7]);
    try {
        $got = call($pdo, $statements, call_sql($fields[0], true), $arguments);
    } catch (PDOException $e) {
        $got = 'error: ' . $e->getMessage();
    }
    ++$calls;
    if (!same($expected, $got, $fields[7][0])) {
        $wrong[] = "$line -> " . var_export($got, true);
    }
}
foreach (array_slice($wrong, 0, 5) as $w) echo "  wrong: $w\n";

// The plain parameter, without the CAST, for what the README says of it.
$plain = [];
foreach ([['IF_SS', ['abc', '=', 'abc', 'T', 'F']], ['IF_NN', [null, '=', '1', '1', '2']]] as [$f, $a]) {
    try {
        $answer = call($pdo, $statements, call_sql($f, false), $a);
        $plain[] = "$f(" . implode(', ', array_map(fn($x) => var_export($x, true), $a)) . ') gives '
                   . var_export(is_string($answer) ? rtrim($answer) : $answer, true)
                   . (is_string($answer) && strlen($answer) > 1 && $answer !== rtrim($answer)
                      ? ' and ' . (strlen($answer) - strlen(rtrim($answer))) . ' blanks' : '');
    } catch (PDOException $e) {
        $plain[] = "$f with a NULL parameter: " . strtok($e->getMessage(), "\n");
    }
}
printf("pdo_firebird, %s connection, %s module: %d calls with CAST parameters, %d wrong; without CAST: %s\n",
       $charset, $module, $calls, count($wrong), implode('; ', $plain));
exit(count($wrong) === 0 && $calls > 0 ? 0 : 1);
