// `fusecraft serve`, the module (libfusecraft_serve.so): the small service host a developer or
// designer runs beside the game. It serves the remote-config document and the cross-promotion list
// and media, and collects analytics and attribution batches and the cross-promotion requests into a
// SQLite file of its own, listing them back for scripts and tests.
//
// Routes:
//   GET  /remote-config.json           the document (ETag, 304 on If-None-Match)
//   POST /analytics/batch              {"events":[…]}; 400 with a reason, nothing stored, when
//   POST /attribution/batch              any event of the batch is malformed
//   GET  /analytics/events?name=N      the events received (all services), oldest first
//   GET  /crosspromo/crossApps?package_name=P&operation=N
//   POST /crosspromo/crossApps         {"package_name": P, "operation": N} as application/json
//                                      both: {"success": true, "data": [the promoted apps]}
//   GET  /crosspromo/crossApps         without a query: the promoted apps as a JSON array
//   GET  /crosspromo/version           {"version": the catalog's version}
//   GET  /crosspromo/media/NAME        a file of the media folder
//   GET  /crosspromo/requests          the cross-promotion requests received, oldest first
#include "app/serve/ServeModule.h"

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "engine/core/JsonText.h"

namespace fc::app {

namespace {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

httplib::Server* g_server = nullptr;
void OnStop(int) {
  if (g_server) g_server->stop();
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A batch event is {"id": text, "name": text, "params": [{"name", "type", "value"}],
// "userProperties": {text: text}, …}; the reason it is not, or empty.
std::string CheckEvent(const Json& e) {
  if (!e.is_object()) return "an event is not an object";
  auto text = [&](const char* k, size_t max) {
    auto it = e.find(k);
    return it != e.end() && it->is_string() && !it->get<std::string>().empty() &&
           it->get<std::string>().size() <= max;
  };
  if (!text("id", 128)) return "an event has no id text (1 to 128 bytes)";
  if (!text("name", 100)) return "an event has no name text (1 to 100 bytes)";
  auto params = e.find("params");
  if (params == e.end() || !params->is_array()) return "an event has no params array";
  for (const auto& p : *params) {
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
        !p["type"].is_string() || !p.contains("value"))
      return "a parameter lacks its name, type or value";
    const std::string type = p["type"];
    const Json& v = p["value"];
    bool fits = (type == "string" && v.is_string()) || (type == "int" && v.is_number_integer()) ||
                (type == "double" && v.is_number());
    if (!fits) return "a parameter's value does not match its type";
  }
  if (auto up = e.find("userProperties"); up != e.end()) {
    if (!up->is_object()) return "userProperties is not an object";
    for (const auto& [k, v] : up->items())
      if (!v.is_string()) return "a user property is not a text";
  }
  return {};
}

class EventStore {
 public:
  bool Open(const std::string& path, std::string* why) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
      *why = db_ ? sqlite3_errmsg(db_) : "cannot open";
      return false;
    }
    return Exec(
               "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, service "
               "TEXT NOT NULL, event_id TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, "
               "UNIQUE(service, event_id))",
               why) &&
           Exec(
               "CREATE TABLE IF NOT EXISTS crosspromo_requests (seq INTEGER PRIMARY KEY "
               "AUTOINCREMENT, kind TEXT NOT NULL, package_name TEXT, operation INTEGER, file "
               "TEXT)",
               why);
  }
  ~EventStore() {
    if (db_) sqlite3_close(db_);
  }
  bool Exec(const char* sql, std::string* why) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    *why = err ? err : "sqlite error";
    sqlite3_free(err);
    return false;
  }
  // Stores the batch in one transaction; an event id already stored is kept once.
  bool Add(const std::string& service, const Json& events, std::string* why) {
    // The server answers on several threads and they share the one connection: a transaction
    // of one batch must not take in another's rows.
    std::lock_guard lock(mutex_);
    if (!Exec("BEGIN", why)) return false;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT OR IGNORE INTO events (service, event_id, name, body) VALUES "
                       "(?, ?, ?, ?)",
                       -1, &st, nullptr);
    bool ok = st != nullptr;
    for (const auto& e : events) {
      if (!ok) break;
      std::string id = e["id"], name = e["name"], body = e.dump();
      sqlite3_bind_text(st, 1, service.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, body.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
    if (!ok) *why = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    std::string ignored;
    Exec(ok ? "COMMIT" : "ROLLBACK", &ignored);
    return ok;
  }
  OJson List(const std::string& name) {
    std::lock_guard lock(mutex_);
    OJson out = OJson::array();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       name.empty()
                           ? "SELECT service, body FROM events ORDER BY seq"
                           : "SELECT service, body FROM events WHERE name = ? ORDER BY seq",
                       -1, &st, nullptr);
    if (!st) return out;
    if (!name.empty()) sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string service = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      OJson body =
          OJson::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), nullptr, false);
      OJson e = OJson::object();
      e["name"] = body["name"];
      e["service"] = service;
      e["params"] = body["params"];
      e["userProperties"] =
          body.contains("userProperties") ? body["userProperties"] : OJson::object();
      for (const char* k : {"id", "time", "session", "install"})
        if (body.contains(k)) e[k] = body[k];
      out.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    return out;
  }

  // One cross-promotion request: `kind` is "crossApps", "version" or "media"; the package and
  // operation a list request names, the file a media request asks for (each may be absent).
  struct PromoRequest {
    std::string kind;
    std::optional<std::string> packageName;
    std::optional<int64_t> operation;
    std::optional<std::string> file;
  };
  bool Record(const PromoRequest& r, std::string* why) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO crosspromo_requests (kind, package_name, operation, file) "
                       "VALUES (?, ?, ?, ?)",
                       -1, &st, nullptr);
    if (!st) {
      *why = sqlite3_errmsg(db_);
      return false;
    }
    auto text = [&](int at, const std::optional<std::string>& v) {
      if (v)
        sqlite3_bind_text(st, at, v->c_str(), -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(st, at);
    };
    sqlite3_bind_text(st, 1, r.kind.c_str(), -1, SQLITE_TRANSIENT);
    text(2, r.packageName);
    if (r.operation)
      sqlite3_bind_int64(st, 3, *r.operation);
    else
      sqlite3_bind_null(st, 3);
    text(4, r.file);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) *why = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    return ok;
  }
  OJson ListPromoRequests() {
    std::lock_guard lock(mutex_);
    OJson out = OJson::array();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       "SELECT kind, package_name, operation, file FROM crosspromo_requests ORDER "
                       "BY seq",
                       -1, &st, nullptr);
    if (!st) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      OJson r = OJson::object();
      r["kind"] = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      auto column = [&](int at, const char* key, bool number) {
        if (sqlite3_column_type(st, at) == SQLITE_NULL) return;
        if (number)
          r[key] = sqlite3_column_int64(st, at);
        else
          r[key] = reinterpret_cast<const char*>(sqlite3_column_text(st, at));
      };
      column(1, "package_name", false);
      column(2, "operation", true);
      column(3, "file", false);
      out.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

// The cross-promotion catalog, DIR/crosspromo/catalog.json:
//   {"version": N, "apps": [{"package_name": P, "type": 0 image | 1 video, "v": N,
//                            "media": a file of the media folder | "url_asset": an http(s) URL}]}
// Read at each request, so an edit shows at the next one.
struct CatalogApp {
  std::string package_name;
  int type = 0;
  int64_t v = 0;
  std::string media;      // a file of the media folder, or
  std::string url_asset;  // an address elsewhere
};
struct Catalog {
  int64_t version = 0;
  std::vector<CatalogApp> apps;
};

// A store id: 1 to 255 letters, digits, '.', '_' or '-'.
bool IsPackageName(const std::string& s) {
  if (s.empty() || s.size() > 255) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// A plain file name of the media folder: letters, digits, '.', '_' and '-', not starting with
// a dot, at most 128 bytes. No separator and no "..", so it names a file of that folder only.
bool IsMediaName(const std::string& s) {
  if (s.empty() || s.size() > 128 || s[0] == '.') return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return s.find("..") == std::string::npos;
}

// The catalog in `text`, or nothing with the reason.
std::optional<Catalog> ParseCatalog(const std::string& text, std::string* why) {
  Json doc = ParseJson(text);
  if (doc.is_discarded()) return *why = "catalog.json is not JSON", std::nullopt;
  if (!doc.is_object()) return *why = "catalog.json is not an object", std::nullopt;
  Catalog c;
  if (auto v = doc.find("version"); v != doc.end()) {
    if (!v->is_number_integer())
      return *why = "catalog.json: version is not an integer", std::nullopt;
    c.version = v->get<int64_t>();
  }
  auto apps = doc.find("apps");
  if (apps == doc.end() || !apps->is_array())
    return *why = "catalog.json has no apps array", std::nullopt;
  for (size_t i = 0; i < apps->size(); ++i) {
    const Json& a = (*apps)[i];
    const std::string at = "catalog.json: apps[" + std::to_string(i) + "] ";
    if (!a.is_object()) return *why = at + "is not an object", std::nullopt;
    CatalogApp app;
    if (!a.contains("package_name") || !a["package_name"].is_string() ||
        !IsPackageName(a["package_name"]))
      return *why = at + "has no package_name of letters, digits, '.', '_' or '-'", std::nullopt;
    app.package_name = a["package_name"];
    if (!a.contains("type") || !a["type"].is_number_integer() || (a["type"] != 0 && a["type"] != 1))
      return *why = at + "has no type 0 (image) or 1 (video)", std::nullopt;
    app.type = a["type"];
    if (!a.contains("v") || !a["v"].is_number_integer())
      return *why = at + "has no integer v", std::nullopt;
    app.v = a["v"];
    const bool media = a.contains("media"), url = a.contains("url_asset");
    if (media == url) return *why = at + "needs one of media or url_asset", std::nullopt;
    if (media) {
      if (!a["media"].is_string() || !IsMediaName(a["media"]))
        return *why = at + "media is not a plain file name", std::nullopt;
      app.media = a["media"];
    } else {
      if (!a["url_asset"].is_string()) return *why = at + "url_asset is not a text", std::nullopt;
      app.url_asset = a["url_asset"];
      if (app.url_asset.rfind("http://", 0) != 0 && app.url_asset.rfind("https://", 0) != 0)
        return *why = at + "url_asset is not an http or https address", std::nullopt;
    }
    c.apps.push_back(std::move(app));
  }
  return c;
}

// The Host header when it is a plain host[:port] (what a client reached this server by), else
// empty.
std::string PlainHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return {};
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return {};
  return host;
}

// The server of `fusecraft serve`, once the program has checked the options and made the data
// folder: `opt.dataDir` is that folder, `sample` the shipped sample of the service files.
int RunServer(const ServeOptions& opt, const std::filesystem::path& sample) {
  namespace fs = std::filesystem;
  const std::string& dataDir = opt.dataDir;
  std::string why;
  const std::string dbPath = (fs::path(dataDir) / "serve.db").string();
  EventStore events;
  if (!events.Open(dbPath, &why)) {
    std::fprintf(stderr, "fusecraft serve: cannot open %s: %s\n", dbPath.c_str(), why.c_str());
    return 2;
  }

  // A file of the root, else of the shipped sample. Only fixed names are looked up, so no
  // request can reach another path.
  auto serviceFile = [&](const char* name) -> std::optional<std::string> {
    if (!opt.root.empty())
      if (auto t = ReadFile(fs::path(opt.root) / name)) return t;
    return ReadFile(sample / name);
  };

  httplib::Server server;
  server.set_payload_max_length(kServeMaxBody);
  server.Get("/remote-config.json", [&](const httplib::Request& req, httplib::Response& res) {
    auto text = serviceFile("remote-config.json");
    if (!text) {
      res.status = 404;
      res.set_content(R"({"error":"no remote-config.json"})", "application/json");
      return;
    }
    std::string etag = "\"" + std::to_string(std::hash<std::string>{}(*text)) + "\"";
    res.set_header("ETag", etag);
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    res.set_content(*text, "application/json");
  });
  auto batch = [&](const std::string& service) {
    return [&, service](const httplib::Request& req, httplib::Response& res) {
      auto bad = [&](const std::string& reason) {
        res.status = 400;
        res.set_content(Json{{"error", reason}}.dump(), "application/json");
      };
      Json body = ParseJson(req.body);
      if (body.is_discarded()) return bad("the body is not JSON");
      if (!body.is_object() || !body.contains("events") || !body["events"].is_array())
        return bad("the body has no events array");
      for (const auto& e : body["events"])
        if (std::string r = CheckEvent(e); !r.empty()) return bad(r);
      std::string error;
      if (!events.Add(service, body["events"], &error)) {
        res.status = 500;
        res.set_content(Json{{"error", "not stored"}}.dump(), "application/json");
        std::fprintf(stderr, "fusecraft serve: store: %s\n", error.c_str());
        return;
      }
      res.set_content(Json{{"ok", true}, {"received", body["events"].size()}}.dump(),
                      "application/json");
    };
  };
  server.Post("/analytics/batch", batch("analytics"));
  server.Post("/attribution/batch", batch("attribution"));
  server.Get("/analytics/events", [&](const httplib::Request& req, httplib::Response& res) {
    res.set_content(events.List(req.get_param_value("name")).dump(), "application/json");
  });

  // The cross-promotion API. The catalog and the media folder come from the root when it has
  // them, else from the shipped sample; only names checked by IsMediaName are looked up in the
  // media folders, and the file found must still lie inside one (no link leads out).
  int port = opt.port;
  auto promoFile = [&](const fs::path& rel) -> std::optional<fs::path> {
    for (const fs::path& base : {fs::path(opt.root), sample}) {
      if (base.empty()) continue;
      std::error_code ec;
      const fs::path dir = fs::canonical(base / "crosspromo" / rel.parent_path(), ec);
      if (ec) continue;
      const fs::path file = fs::weakly_canonical(dir / rel.filename(), ec);
      if (ec || file.parent_path() != dir || !fs::is_regular_file(file, ec)) continue;
      return file;
    }
    return std::nullopt;
  };
  auto answer = [](httplib::Response& res, int status, const std::string& reason) {
    res.status = status;
    res.set_content(Json{{"error", reason}}.dump(), "application/json");
  };
  auto record = [&](const EventStore::PromoRequest& r) {
    std::string error;
    if (!events.Record(r, &error))
      std::fprintf(stderr, "fusecraft serve: store: %s\n", error.c_str());
  };
  // The catalog, or nothing after answering with the reason.
  auto loadCatalog = [&](httplib::Response& res) -> std::optional<Catalog> {
    auto path = promoFile("catalog.json");
    auto text = path ? ReadFile(*path) : std::nullopt;
    if (!text) {
      answer(res, 404, "no crosspromo/catalog.json");
      return std::nullopt;
    }
    std::string reason;
    auto catalog = ParseCatalog(*text, &reason);
    if (!catalog) {
      std::fprintf(stderr, "fusecraft serve: %s: %s\n", path->string().c_str(), reason.c_str());
      answer(res, 500, reason);
    }
    return catalog;
  };
  // The apps as the game reads them; a media file's address is on the host the client used.
  auto promoApps = [&](const Catalog& catalog, const httplib::Request& req) {
    std::string host = PlainHost(req.get_header_value("Host"));
    if (host.empty()) host = opt.host + ":" + std::to_string(port);
    OJson data = OJson::array();
    for (const CatalogApp& app : catalog.apps) {
      OJson d = OJson::object();
      d["url_asset"] =
          app.media.empty() ? app.url_asset : "http://" + host + "/crosspromo/media/" + app.media;
      d["package_name"] = app.package_name;
      d["type"] = app.type;
      d["v"] = app.v;
      data.push_back(std::move(d));
    }
    return data;
  };
  // A list request names this app and an operation: 0 a list, 1 an impression, 2 a click.
  auto listRequest = [&](const Json& packageName, const Json& operation,
                         const httplib::Request& req, httplib::Response& res) {
    if (!packageName.is_string() || !IsPackageName(packageName))
      return answer(res, 400, "package_name is not 1 to 255 letters, digits, '.', '_' or '-'");
    if (!operation.is_number_integer() || operation < 0 || operation > 2)
      return answer(res, 400, "operation is not 0 (list), 1 (impression) or 2 (click)");
    auto catalog = loadCatalog(res);
    record({"crossApps", packageName.get<std::string>(), operation.get<int64_t>(), std::nullopt});
    if (!catalog) return;
    OJson out = OJson::object();
    out["success"] = true;
    out["data"] = promoApps(*catalog, req);
    res.set_content(out.dump(), "application/json");
  };
  server.Get("/crosspromo/crossApps", [&](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("package_name") && !req.has_param("operation")) {
      auto catalog = loadCatalog(res);
      record({"crossApps", std::nullopt, std::nullopt, std::nullopt});
      if (catalog) res.set_content(promoApps(*catalog, req).dump(), "application/json");
      return;
    }
    // The query's operation as a number when it is one, so listRequest checks one thing.
    const std::string op = req.get_param_value("operation");
    Json operation = op;
    if (!op.empty() && op.size() <= 9 &&
        std::all_of(op.begin(), op.end(), [](unsigned char c) { return std::isdigit(c); }))
      operation = std::stoll(op);
    Json packageName =
        req.has_param("package_name") ? Json(req.get_param_value("package_name")) : Json();
    listRequest(packageName, operation, req, res);
  });
  server.Post("/crosspromo/crossApps", [&](const httplib::Request& req, httplib::Response& res) {
    const std::string type = req.get_header_value("Content-Type");
    if (type.rfind("application/json", 0) != 0)
      return answer(res, 400, "the body is not sent as application/json");
    if (req.body.size() > kServePromoMaxBody) return answer(res, 413, "the body is too large");
    Json body = ParseJson(req.body);
    if (body.is_discarded() || !body.is_object())
      return answer(res, 400, "the body is not a JSON object");
    listRequest(body.value("package_name", Json()), body.value("operation", Json()), req, res);
  });
  server.Get("/crosspromo/version", [&](const httplib::Request&, httplib::Response& res) {
    auto catalog = loadCatalog(res);
    record({"version", std::nullopt, std::nullopt, std::nullopt});
    if (catalog) res.set_content(Json{{"version", catalog->version}}.dump(), "application/json");
  });
  server.Get(R"(/crosspromo/media/([^/]*))",
             [&](const httplib::Request& req, httplib::Response& res) {
               const std::string name = req.matches[1];
               if (!IsMediaName(name))
                 return answer(res, 400, "a media name is letters, digits, '.', '_' and '-'");
               auto path = promoFile(fs::path("media") / name);
               auto bytes = path ? ReadFile(*path) : std::nullopt;
               if (!bytes) return answer(res, 404, "no media file " + name);
               record({"media", std::nullopt, std::nullopt, name});
               const std::string ext = path->extension().string();
               const char* mime = ext == ".png"                     ? "image/png"
                                  : ext == ".jpg" || ext == ".jpeg" ? "image/jpeg"
                                  : ext == ".mp4"                   ? "video/mp4"
                                                                    : "application/octet-stream";
               res.set_content(std::move(*bytes), mime);
             });
  server.Get("/crosspromo/requests", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(events.ListPromoRequests().dump(), "application/json");
  });

  if (port == 0) {
    port = server.bind_to_any_port(opt.host);
  } else if (!server.bind_to_port(opt.host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "fusecraft serve: cannot listen on %s:%d\n", opt.host.c_str(), opt.port);
    return 2;
  }
  g_server = &server;
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  std::printf("fusecraft serve: listening on http://%s:%d (root %s, events %s)\n", opt.host.c_str(),
              port, opt.root.empty() ? sample.string().c_str() : opt.root.c_str(), dbPath.c_str());
  std::fflush(stdout);
  server.listen_after_bind();
  g_server = nullptr;
  return 0;
}

const serve::Module kModule{
    serve::kModuleVersion,
    [](const ServeOptions& opt, const std::string& sample) { return RunServer(opt, sample); }};

}  // namespace

}  // namespace fc::app

extern "C" __attribute__((visibility("default"))) const fc::app::serve::Module*
fusecraft_serve_module() {
  return &fc::app::kModule;
}
