{ sqldb_client CASES PROBES DATABASE CHARSET MODULE - binds the case table
  and the probes (see driver_run.hpp, whose output this program prints
  too) through Free Pascal's SQLdb TIBConnection on a CHARSET connection.
  User and password from ISC_USER and ISC_PASSWORD. }
program sqldb_client;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, DB, SQLDB, IBConnection, DateUtils;

var
  Connection: TIBConnection;
  Transaction: TSQLTransaction;
  Statements: TStringList;
  Charset, Module: string;

function Split(const Line: string): TStringList;
begin
  Result := TStringList.Create;
  Result.StrictDelimiter := True;
  Result.Delimiter := #9;
  Result.DelimitedText := Line;
end;

{ A value of the tables: '-' for NULL, s:HEX, n:TEXT or t:TEXT. }
function IsNullValue(const Encoded: string): Boolean;
begin
  Result := Encoded = '-';
end;

function Decoded(const Encoded: string): RawByteString;
var
  I: Integer;
begin
  Result := '';
  if Encoded[1] <> 's' then
    Exit(Copy(Encoded, 3, MaxInt));
  I := 3;
  while I < Length(Encoded) do
  begin
    Result := Result + Chr(StrToInt('$' + Copy(Encoded, I, 2)));
    Inc(I, 2);
  end;
end;

function StampOf(const Text: string): TDateTime;
begin
  Result := EncodeDateTime(StrToInt(Copy(Text, 1, 4)), StrToInt(Copy(Text, 6, 2)),
    StrToInt(Copy(Text, 9, 2)), StrToInt(Copy(Text, 12, 2)), StrToInt(Copy(Text, 15, 2)),
    StrToInt(Copy(Text, 18, 2)), 0);
end;

function Kinds(const FunctionName: string): string;
begin
  Result := FunctionName[4] + 'S' + FunctionName[4] + FunctionName[5] + FunctionName[5];
end;

function CallSql(const FunctionName: string; Cast: Boolean): string;
var
  I: Integer;
  K: string;
begin
  K := Kinds(FunctionName);
  Result := 'SELECT ' + FunctionName + '(';
  for I := 1 to 5 do
  begin
    if I > 1 then
      Result := Result + ', ';
    if not Cast then
      Result := Result + ':p' + IntToStr(I)
    else if K[I] = 'S' then
      Result := Result + 'CAST(:p' + IntToStr(I) + ' AS VARCHAR(8191) CHARACTER SET NONE)'
    else if K[I] = 'N' then
      Result := Result + 'CAST(:p' + IntToStr(I) + ' AS DOUBLE PRECISION)'
    else
      Result := Result + 'CAST(:p' + IntToStr(I) + ' AS TIMESTAMP)';
  end;
  Result := Result + ') FROM RDB$DATABASE';
end;

type
  TAnswer = record
    Error, Null: Boolean;
    Detail: string;
    Value: RawByteString;
  end;

{ One call: the five encoded values bound to FunctionName's statement. }
function Call(const FunctionName: string; Cast: Boolean; Values: TStringList;
  First: Integer): TAnswer;
var
  Sql, K: string;
  Query: TSQLQuery;
  Index, I: Integer;
  Field: TField;
begin
  Result.Error := False;
  Result.Null := False;
  Result.Detail := '';
  Result.Value := '';
  Sql := CallSql(FunctionName, Cast);
  K := Kinds(FunctionName);
  Index := Statements.IndexOf(Sql);
  if Index < 0 then
  begin
    Query := TSQLQuery.Create(nil);
    Query.DataBase := Connection;
    Query.Transaction := Transaction;
    Query.SQL.Text := Sql;
    Statements.AddObject(Sql, Query);
  end
  else
    Query := TSQLQuery(Statements.Objects[Index]);
  try
    for I := 1 to 5 do
      with Query.Params[I - 1] do
      begin
        if K[I] = 'S' then DataType := ftString
        else if K[I] = 'N' then DataType := ftFloat
        else DataType := ftDateTime;
        if IsNullValue(Values[First + I - 1]) then
          Clear
        else if K[I] = 'S' then
          AsString := Decoded(Values[First + I - 1])
        else if K[I] = 'N' then
          AsFloat := StrToFloat(Decoded(Values[First + I - 1]))
        else
          AsDateTime := StampOf(Decoded(Values[First + I - 1]));
      end;
    Query.Open;
    Field := Query.Fields[0];
    if Field.IsNull then
      Result.Null := True
    else if K[4] = 'N' then
      Result.Value := FloatToStr(Field.AsFloat)
    else if K[4] = 'T' then
      Result.Value := FormatDateTime('yyyy-mm-dd hh:nn:ss', Field.AsDateTime)
    else
      Result.Value := Field.AsString;
    Query.Close;
  except
    on E: Exception do
    begin
      Result.Error := True;
      Result.Detail := E.Message;
      if Pos(#10, Result.Detail) > 0 then
        Result.Detail := Copy(Result.Detail, 1, Pos(#10, Result.Detail) - 1);
      Query.Close;
    end;
  end;
end;

function Same(const Expected: string; const Got: TAnswer): Boolean;
begin
  if Got.Error then
    Exit(False);
  if IsNullValue(Expected) or Got.Null then
    Exit(IsNullValue(Expected) and Got.Null);
  if Expected[1] = 'n' then
    Exit(StrToFloat(Got.Value) = StrToFloat(Decoded(Expected)));
  if Expected[1] = 't' then
    Exit(Copy(Got.Value, 1, 19) = Decoded(Expected));
  Result := Got.Value = Decoded(Expected);
end;

{ The answer to a probe as every client prints it (see driver_run.hpp). }
function Shown(ResultKind: Char; const Got: TAnswer): string;
var
  Last, I: Integer;
begin
  if Got.Error then
    Exit('error');
  if Got.Null then
    Exit('NULL');
  if ResultKind = 'N' then
    Exit(FloatToStr(StrToFloat(Got.Value)));
  if ResultKind = 'T' then
    Exit(Copy(Got.Value, 1, 19));
  Last := Length(Got.Value);
  while (Last > 0) and (Got.Value[Last] = ' ') do
    Dec(Last);
  Result := '''';
  for I := 1 to Last do
  begin
    if I > 32 then
      Break;
    if (Ord(Got.Value[I]) >= $20) and (Ord(Got.Value[I]) < $7F) and (Got.Value[I] <> '\') then
      Result := Result + Got.Value[I]
    else
      Result := Result + '\x' + IntToHex(Ord(Got.Value[I]), 2);
  end;
  if Last > 32 then
    Result := Result + '...''' else Result := Result + '''';
  if Length(Got.Value) > Last then
    Result := Result + ' +' + IntToStr(Length(Got.Value) - Last) + ' blanks';
end;

var
  Lines, Fields: TStringList;
  Line: string;
  Calls, Wrong: Integer;
  Got: TAnswer;
begin
  if ParamCount <> 5 then
  begin
    WriteLn(StdErr, 'usage: sqldb_client CASES PROBES DATABASE CHARSET MODULE');
    Halt(2);
  end;
  DefaultFormatSettings.DecimalSeparator := '.';
  Charset := ParamStr(4);
  Module := ParamStr(5);
  Connection := TIBConnection.Create(nil);
  Transaction := TSQLTransaction.Create(nil);
  Statements := TStringList.Create;
  Connection.DatabaseName := ParamStr(3);
  Connection.UserName := GetEnvironmentVariable('ISC_USER');
  Connection.Password := GetEnvironmentVariable('ISC_PASSWORD');
  Connection.CharSet := Charset;
  Connection.Transaction := Transaction;
  Transaction.DataBase := Connection;
  Connection.Open;
  Transaction.StartTransaction;

  Calls := 0;
  Wrong := 0;
  Lines := TStringList.Create;
  Lines.LoadFromFile(ParamStr(1));
  for Line in Lines do
  begin
    Fields := Split(Line);
    if (Fields.Count = 8) and (Fields[1] = Module) then
    begin
      Got := Call(Fields[0], True, Fields, 2);
      Inc(Calls);
      if not Same(Fields[7], Got) then
      begin
        Inc(Wrong);
        if Wrong <= 5 then
          if Got.Error then
            WriteLn('  wrong: ', Line, ' -> error: ', Got.Detail)
          else
            WriteLn('  wrong: ', Line, ' -> ', Shown(Fields[0][5], Got));
      end;
    end;
    Fields.Free;
  end;
  WriteLn(Format('sqldb_tibconnection, %s connection, %s module: %d calls with CAST parameters, %d wrong',
    [Charset, Module, Calls, Wrong]));

  Lines.LoadFromFile(ParamStr(2));
  for Line in Lines do
  begin
    Fields := Split(Line);
    if Fields.Count = 8 then
    begin
      Got := Call(Fields[2], Fields[1] = 'cast', Fields, 3);
      WriteLn('probe'#9'sqldb_tibconnection'#9, Charset, #9, Module, #9, Fields[0], #9,
        Fields[1], #9, Shown(Fields[2][5], Got), #9, Got.Detail);
    end;
    Fields.Free;
  end;
  Transaction.Commit;
  Connection.Close;
  if (Wrong = 0) and (Calls > 0) then
    Halt(0);
  Halt(1);
end.
