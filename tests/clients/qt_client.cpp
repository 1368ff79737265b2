// qt_client CASES PROBES DATABASE CHARSET MODULE - binds the case table and
// the probes (see driver_run.hpp) through Qt's QIBASE driver on a CHARSET
// connection.  User and password from ISC_USER and ISC_PASSWORD.
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "clients/driver_run.hpp"

namespace {

using morvane::clients::Answer;
using morvane::clients::Argument;

// Runs the shared case table and probes over one Qt connection. main opens it and hands RunDriver
// a lambda that prepares each SQL text on first use, binds the five values made by Bound, and
// turns the first column of the first row back into text. The statements sit in a map keyed by SQL
// and are cleared before the connection closes. The inner block then ends the life of db, because
// removeDatabase expects no object still using that connection.
QVariant Bound(const Argument& a, char kind) {
  // A NULL argument has only the kind '-', so the type of the null QVariant has to come from the
  // parameter's position, passed in as kind.
  if (a.null()) {
    return kind == 'S'   ? QVariant(QMetaType::fromType<QString>())
           : kind == 'N' ? QVariant(QMetaType::fromType<double>())
                         : QVariant(QMetaType::fromType<QDateTime>());
  }
  if (a.kind == 'n') return QVariant(std::strtod(a.text.c_str(), nullptr));
  if (a.kind == 't') {
    return QVariant(QDateTime::fromString(QString::fromStdString(a.text), "yyyy-MM-dd HH:mm:ss"));
  }
  return QVariant(QString::fromUtf8(a.text.data(), static_cast<qsizetype>(a.text.size())));
}

std::string FirstLine(const QString& text) { return text.section('\n', 0, 0).toStdString(); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: qt_client CASES PROBES DATABASE CHARSET MODULE\n");
    return 2;
  }
  const std::string charset = argv[4], module = argv[5];
  int status = 1;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE");
    db.setDatabaseName(argv[3]);
    db.setUserName(qEnvironmentVariable("ISC_USER"));
    db.setPassword(qEnvironmentVariable("ISC_PASSWORD"));
    db.setConnectOptions(QString("ISC_DPB_LC_CTYPE=%1").arg(argv[4]));
    if (!db.open()) {
      std::fprintf(stderr, "qt_client: %s\n", db.lastError().text().toStdString().c_str());
      return 1;
    }
    std::map<std::string, std::unique_ptr<QSqlQuery>> statements;
    const auto call = [&](const std::string& sql, const std::vector<Argument>& arguments) {
      std::unique_ptr<QSqlQuery>& query = statements[sql];
      Answer answer;
      if (!query) {
        query = std::make_unique<QSqlQuery>(db);
        if (!query->prepare(QString::fromStdString(sql))) {
          answer.error = true;
          answer.detail = FirstLine(query->lastError().text());
          // Leaves an empty pointer in the map, so the next call with the same SQL prepares again.
          query.reset();
          return answer;
        }
      }
      // In "SELECT IF_SN(" the search finds 7, so at is 10: sql[10], S, types both operands and
      // sql[11], N, types both results and the answer.
      const std::size_t at = sql.find("IF_") + 3;
      const char kinds[] = {sql[at], 'S', sql[at], sql[at + 1], sql[at + 1]};
      for (int i = 0; i < 5; ++i) query->bindValue(i, Bound(arguments[i], kinds[i]));
      // A call that yields no row is an error too, not a NULL answer.
      if (!query->exec() || !query->next()) {
        answer.error = true;
        answer.detail = FirstLine(query->lastError().text());
        query->finish();
        return answer;
      }
      const QVariant v = query->value(0);
      if (!v.isNull()) {
        if (kinds[3] == 'N') {
          // Seventeen significant digits bring a double back unchanged through strtod, which Same
          // relies on for its exact comparison.
          answer.value = QString::number(v.toDouble(), 'g', 17).toStdString();
        } else if (kinds[3] == 'T') {
          answer.value = v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
        } else {
          const QByteArray bytes = v.toString().toUtf8();
          answer.value = std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
      }
      // Ends the result set but keeps the statement prepared for the next call.
      query->finish();
      return answer;
    };
    status = morvane::clients::RunDriver("qt_qibase", argv[1], argv[2], charset, module, call);
    statements.clear();
    db.close();
  }
  QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
  return status;
}
