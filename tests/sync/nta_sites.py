#!/usr/bin/env python3
"""A local imitation of the NTA's two download sites, for the sync tests, on
127.0.0.1 only. It serves the editions make_editions.py wrote as the sites
serve theirs, as far as the programs that download from them have seen:

  corporate site  GET /download/zenken/ and /download/sabun/ (also .../index.html):
                  one form with a fresh token, a session cookie, three sections
                  (h2 ids csv-sjis, csv-unicode, xml-unicode), 全国 first, Tokyo in
                  two parts; the file for a POST of the form (token, event,
                  selDlFileNo), 200 and the zip, an HTML page for a bad token.
                  File numbers come from one counter, reissued per edition.
  invoice site    GET /download/zenken and /download/sabun: doDownload('n','k','01')
                  in table#DLtableCsv, doDownload('n','01') by day; GET dlfile.
                  403 without a User-Agent.

What the sites leave uncertain, and misbehaviours, are switched by the tests
through /__control/set?name=value&...: see Modes. /__control/log lists the
requests; /__control/listing what the pages list today. /__test/... serve the
HTTP client's tests. Also: an HTTPS server with a self-signed certificate, one
whose certificate a test CA signed, and a CONNECT proxy.

Stopped by SIGTERM: exits 0, or 1 where a request handler failed."""

import argparse
import datetime
import http.server
import json
import os
import random
import select
import signal
import socket
import ssl
import sys
import threading
import time
import traceback
import urllib.parse
import uuid
import zlib

ERAS = [(datetime.date(2019, 5, 1), "令和", 2018), (datetime.date(1989, 1, 8), "平成", 1988)]
TOKEN_FIELD = "jp.go.nta.houjin_bangou.framework.web.common.CNSFWTokenProcessor.request.token"
MAINTENANCE = "<!DOCTYPE html><html><head><title>メンテナンス中</title></head><body>" \
              "<p>ただいまシステムメンテナンス中です。ご迷惑をおかけします。</p></body></html>"
TOKEN_ERROR = "<!DOCTYPE html><html><head><title>エラー</title></head><body>" \
              "<p>セッションの有効期限が切れたか、不正な操作が行われました。</p></body></html>"


def era_date(day):
    for start, name, offset in ERAS:
        if day >= start:
            year = day.year - offset
            return "%s%s年%d月%d日" % (name, "元" if year == 1 else str(year), day.month, day.day)
    raise ValueError(day)


def parse_ymd(text):
    return datetime.datetime.strptime(text, "%Y%m%d").date()


class Modes:
    """The switches, with their defaults."""
    DEFAULTS = {
        "today": "20261112",
        "cookie_required": "1",     # the POST's token must belong to the session its cookie names
        "token_single_use": "1",    # a token serves one POST
        "query_params": "0",        # the form's fields are also read from the query string
        "post_target": "index",     # the form's action: index (…/index.html), folder (…/), relative (index.html)
        "post_accept": "both",      # where a POST is taken: index, folder, both
        "disposition": "star",      # Content-Disposition: star (filename*=utf-8'jp'…), plain, none
        "require_ua": "1",          # 403 without a User-Agent (invoice site; the corporate site too)
        "reject_token": "0",        # every POST answered with the token error page
        "cut": "0",                 # the next N files: half sent, the connection closed
        "stall": "0",               # the next N files: half sent, then nothing
        "maintenance": "0",         # every page and file is the maintenance notice (status 503, or 200 if 200)
        "shape": "usual",           # usual, or other: the pages' ids and calls renamed
        "invoice_params": "all",    # dlfile needs: all (dlFilKanriNo, jinkakukbn, type) or number
        "invoice_redirect": "0",    # dlfile redirects to the file on the same site
        "wrong_date": "0",          # each file is served as the day before's (corporate differences)
        "renumber": "0",            # every listing GET reissues the file numbers
        "window": "40",             # days of differences listed
        "rate": "0",                # bytes a second for files (0: as fast as it goes)
        "proxy_refuse": "0",        # the proxy refuses every CONNECT
    }

    def __init__(self):
        self.lock = threading.Lock()
        self.values = dict(self.DEFAULTS)

    def get(self, name):
        with self.lock:
            return self.values[name]

    def set(self, name, value):
        with self.lock:
            if name not in self.values:
                raise KeyError(name)
            self.values[name] = value

    def take(self, name):
        """Counts a one-off misbehaviour down; whether it applies."""
        with self.lock:
            left = int(self.values[name])
            if left > 0:
                self.values[name] = str(left - 1)
            return left > 0

    def reset(self):
        with self.lock:
            self.values = dict(self.DEFAULTS)


class Catalogue:
    """The editions and their file numbers."""

    def __init__(self, folder):
        self.folder = folder
        with open(os.path.join(folder, "editions.json"), encoding="utf-8") as f:
            self.editions = json.load(f)
        self.renumbered = 0
        self.lock = threading.Lock()
        self.number()

    def number(self):
        """Numbers as the sites hand them out: one counter for the corporate
        site's editions and days in date order (three formats side by side),
        four-digit ones for the invoice site's, its parts not in order."""
        shift = self.renumbered * 1000
        self.files = {}  # (site, number) -> entry
        corporate = self.editions["corporate"]
        events = [(d, "full") for d in corporate["full"]] + [(d, "diff") for d in corporate["diff"]]
        counter = 17856 + shift
        self.corporate_full, self.corporate_diff = {}, {}
        for day, kind in sorted(events):
            if kind == "full":
                regions = []
                for label, parts in [("全国", corporate["full"][day]), ("北海道", ["01"]), ("東京都", ["13a", "13b"]),
                                     ("国外", ["99"])]:
                    numbers = {}
                    for part in parts:
                        for form in ("sjis", "unicode", "xml"):
                            numbers.setdefault(form, []).append(str(counter))
                            if label == "全国":
                                sub = {"sjis": "sjis", "unicode": "full", "xml": "xml"}[form]
                                self.files[("corporate", str(counter))] = {
                                    "path": os.path.join(self.folder, "corporate", sub, part), "name": part,
                                    "page": "zenken", "day": day}
                            counter += 1
                    regions.append((label, numbers))
                self.corporate_full[day] = regions
            else:
                numbers = {}
                for form in ("sjis", "unicode", "xml"):
                    numbers[form] = str(counter)
                    if form == "unicode":
                        name = corporate["diff"][day]
                        self.files[("corporate", str(counter))] = {
                            "path": os.path.join(self.folder, "corporate", "diff", name), "name": name,
                            "page": "sabun", "day": day}
                    counter += 1
                self.corporate_diff[day] = numbers
        invoice = self.editions["invoice"]
        rng = random.Random(5071)
        counter = 4054 + shift
        self.invoice_full, self.invoice_diff = {}, {}
        for day in sorted(set(invoice["full"]) | set(invoice["diff"])):
            if day in invoice["full"]:
                parts = [(kind, name) for kind in ("2", "3", "1") for name in invoice["full"][day][kind]]
                numbers = list(range(counter, counter + len(parts)))
                rng.shuffle(numbers)  # not in the parts' order
                counter += len(parts) + 3
                self.invoice_full[day] = []
                for (kind, name), number in zip(parts, numbers):
                    self.invoice_full[day].append((kind, str(number), name))
                    self.files[("invoice", str(number))] = {
                        "path": os.path.join(self.folder, "invoice", "full", name), "name": name, "page": "zenken",
                        "day": day, "kind": kind}
            if day in invoice["diff"]:
                name = invoice["diff"][day]
                self.invoice_diff[day] = str(counter)
                self.files[("invoice", str(counter))] = {
                    "path": os.path.join(self.folder, "invoice", "diff", name), "name": name, "page": "sabun",
                    "day": day}
                counter += 3

    def renumber(self):
        with self.lock:
            self.renumbered += 1
            self.number()

    def corporate_edition(self, today):
        days = [d for d in self.corporate_full if parse_ymd(d) < today]
        return max(days) if days else None

    def invoice_edition(self, today):
        days = [d for d in self.invoice_full if parse_ymd(self.editions["invoice"]["published"][d]) <= today]
        return max(days) if days else None

    def listed_days(self, days, today, window):
        return sorted((d for d in days if parse_ymd(d) < today), reverse=True)[:window]


class Sessions:
    """The corporate site's tokens: each bound to the session it was given in."""

    def __init__(self):
        self.lock = threading.Lock()
        self.tokens = {}  # token -> [session, used]

    def issue(self, session):
        token = str(uuid.uuid4())
        with self.lock:
            self.tokens[token] = [session, False]
        return token

    def accept(self, token, session, cookie_required, single_use):
        with self.lock:
            entry = self.tokens.get(token)
            if entry is None or (cookie_required and entry[0] != session) or (single_use and entry[1]):
                return False
            entry[1] = True
            return True


class Log:
    def __init__(self):
        self.lock = threading.Lock()
        self.lines = []

    def add(self, fields):
        with self.lock:
            self.lines.append("\t".join(str(f).replace("\t", " ").replace("\n", " ") for f in fields))

    def text(self):
        with self.lock:
            return "".join(line + "\n" for line in self.lines)

    def clear(self):
        with self.lock:
            self.lines = []


class State:
    def __init__(self, folder):
        self.modes = Modes()
        self.catalogue = Catalogue(folder)
        self.sessions = Sessions()
        self.log = Log()
        self.failures = []
        self.stopping = threading.Event()
        self.busy = threading.Condition()
        self.in_flight = 0

    def begin(self):
        with self.busy:
            self.in_flight += 1

    def end(self):
        with self.busy:
            self.in_flight -= 1
            self.busy.notify_all()

    def settle(self, timeout=20):
        """Waits until no request is being answered (a client's last response
        is logged once sent, a moment after it has all arrived)."""
        with self.busy:
            return self.busy.wait_for(lambda: self.in_flight == 0, timeout)

    def today(self):
        return parse_ymd(self.modes.get("today"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "NTA-imitation/1"
    state = None  # the server's State
    finished = True  # until a request to the sites begins (a control request logs nothing)

    def log_message(self, *args):
        pass

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (BrokenPipeError, ConnectionResetError, ConnectionAbortedError, socket.timeout, ssl.SSLError):
            self.close_connection = True
        except Exception:
            self.state.failures.append(traceback.format_exc())
            sys.stderr.write(traceback.format_exc())
            self.close_connection = True

    # --- the request as logged and answered ---------------------------------
    def do_GET(self):
        self.answer("GET")

    def do_POST(self):
        self.answer("POST")

    def answer(self, method):
        self.started = time.monotonic()
        self.sent = 0
        self.status = 0
        url = urllib.parse.urlsplit(self.path)
        self.query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        length = int(self.headers.get("Content-Length") or 0)
        self.body = self.rfile.read(length) if length else b""
        self.form = urllib.parse.parse_qs(self.body.decode("utf-8", "replace"), keep_blank_values=True) \
            if method == "POST" else {}
        path = url.path
        if path.startswith("/__control/"):
            return self.control(path[len("/__control/"):])
        self.state.begin()
        self.finished = False
        self.method, self.url = method, url
        try:
            if path.startswith("/__test/"):
                return self.test_endpoint(path[len("/__test/"):], method)
            self.site(method, path)
        finally:
            self.finish()

    def finish(self):
        """Logs the request, once: when its answer is sent, or when the
        server begins to send nothing more (a stall), so that a client that
        keeps a stalled connection open holds up no test."""
        if self.finished:
            return
        self.finished = True
        ua = self.headers.get("User-Agent") or ""
        self.state.log.add(["request", "%.6f" % self.started, "%.6f" % time.monotonic(), self.method, self.url.path,
                            self.url.query, ua, self.headers.get("Cookie") or "", self.headers.get("Referer") or "",
                            urllib.parse.urlencode(self.form, doseq=True), self.status, self.sent])
        self.state.end()

    # --- sending ---------------------------------------------------------------
    def send(self, status, body, content_type="text/html; charset=UTF-8", headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.status = status
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)
        self.sent = len(data)

    def send_file(self, path, name):
        with open(path, "rb") as f:
            data = f.read()
        self.status = 200
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        disposition = self.state.modes.get("disposition")
        if disposition == "star":
            self.send_header("Content-Disposition", "attachment; filename*=utf-8'jp'" + urllib.parse.quote(name))
        elif disposition == "plain":
            self.send_header("Content-Disposition", 'attachment; filename="%s"' % name)
        self.end_headers()
        if self.state.modes.take("cut"):
            self.write_slowly(data[:len(data) // 2])
            self.close_connection = True
            return
        if self.state.modes.take("stall"):
            self.write_slowly(data[:len(data) // 2])
            self.stall()
            return
        self.write_slowly(data)

    def write_slowly(self, data, rate=None):
        rate = rate if rate is not None else int(self.state.modes.get("rate"))
        if rate <= 0:
            self.wfile.write(data)
            self.sent += len(data)
            return
        chunk = max(1, rate // 20)
        for start in range(0, len(data), chunk):
            self.wfile.write(data[start:start + chunk])
            self.wfile.flush()
            self.sent += len(data[start:start + chunk])
            time.sleep(chunk / rate)

    def stall(self):
        """Sends nothing more until the client goes or the server stops."""
        self.wfile.flush()
        self.close_connection = True
        self.finish()
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and not self.state.stopping.is_set():
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if readable:
                try:
                    if not self.connection.recv(1, socket.MSG_PEEK):
                        return
                except OSError:
                    return

    # --- the two sites --------------------------------------------------------
    def site(self, method, path):
        modes = self.state.modes
        if modes.get("require_ua") == "1" and not self.headers.get("User-Agent"):
            return self.send(403, "<html><body>Forbidden</body></html>")
        if modes.get("maintenance") != "0":
            return self.send(200 if modes.get("maintenance") == "200" else 503, MAINTENANCE)
        host = self.headers.get("Host", "")
        invoice = self.server.site_kind == "invoice"
        if path.startswith("/download/files/") and invoice:
            return self.invoice_file_by_name(path[len("/download/files/"):])
        pages = {"/download/zenken": "zenken", "/download/sabun": "sabun"}
        if not invoice:
            pages = {"/download/zenken/": "zenken", "/download/zenken/index.html": "zenken",
                     "/download/sabun/": "sabun", "/download/sabun/index.html": "sabun"}
        page = pages.get(path)
        if invoice and path in ("/download/zenken/dlfile", "/download/sabun/dlfile") and method == "GET":
            return self.invoice_file(path.split("/")[2])
        if page is None:
            return self.send(404, "<html><body>Not Found %s</body></html>" % host)
        if invoice:
            return self.send(200, self.invoice_page(page)) if method == "GET" else self.send(405, "")
        if method == "GET":
            if modes.get("renumber") == "1":
                self.state.catalogue.renumber()
            return self.corporate_page(page)
        folder = path.endswith("/")
        accept = modes.get("post_accept")
        if (accept == "index" and folder) or (accept == "folder" and not folder):
            return self.send(405, "<html><body>Method Not Allowed</body></html>")
        self.corporate_file(page)

    def session_of(self):
        for part in (self.headers.get("Cookie") or "").split(";"):
            name, _, value = part.strip().partition("=")
            if name == "NTA_SESSION_K7":
                return value
        return None

    def corporate_page(self, page):
        session = self.session_of() or uuid.uuid4().hex
        token = self.state.sessions.issue(session)
        html = self.corporate_html(page, token)
        self.send(200, html, headers=[("Set-Cookie", "NTA_SESSION_K7=%s; Path=/; HttpOnly" % session)])

    def corporate_html(self, page, token):
        modes, catalogue, today = self.state.modes, self.state.catalogue, self.state.today()
        other = modes.get("shape") == "other"
        target = modes.get("post_target")
        action = {"index": "/download/%s/index.html" % page, "folder": "/download/%s/" % page,
                  "relative": "index.html"}[target]
        out = ['<!DOCTYPE html>\n<html lang="ja">\n<head>\n<meta charset="UTF-8">\n'
               '<title>%sデータダウンロード | 法人番号公表サイト</title>\n' % ("全件" if page == "zenken" else "差分"),
               '<script>\nfunction doDownload(n) { var f = document.getElementById("appForm");\n'
               '  f.selDlFileNo.value = n; f.submit(); return false; }\n</script>\n</head>\n<body>\n',
               '<!-- <h2 id="csv-unicode">an old heading left in a comment</h2> -->\n',
               '<form id="appForm" method="post" action="%s">\n' % action,
               '<input type="hidden" name="%s" value="%s">\n' % (TOKEN_FIELD, token),
               '<input type="hidden" name="event" value="download">\n',
               '<input value="" type="hidden" name="selDlFileNo">\n</form>\n']
        sections = [("csv-sjis", "CSV形式・Shift-JIS", "sjis"), ("csv-unicode", "CSV形式・Unicode", "unicode"),
                    ("xml-unicode", "XML形式・Unicode", "xml")]
        if page == "zenken":
            edition = catalogue.corporate_edition(today)
            for section_id, heading, form in sections:
                shown_id = section_id.replace("-", "_") if other else section_id
                out.append('<h2 class="title" id="%s">%s</h2>\n' % (shown_id, heading))
                if edition is None:
                    continue
                out.append('<p class="txtRight">%s更新</p>\n<div class="inBox21">\n' % era_date(parse_ymd(edition)))
                for label, numbers in catalogue.corporate_full[edition]:
                    links = numbers[form]
                    anchors = " ".join(
                        '<a href="#" onclick="return doDownload(%s);">%szip %dKB</a>' %
                        (n, ("分割%d " % (i + 1)) if len(links) > 1 else "", 100 + i) for i, n in enumerate(links))
                    out.append('<dl class="tbl02">\n<dt class="mb05">%s</dt>\n<dd>%s</dd>\n</dl>\n' % (label, anchors))
                out.append("</div>\n")
        else:
            days = catalogue.listed_days(catalogue.corporate_diff, today, int(modes.get("window")))
            for n, (section_id, heading, form) in enumerate(sections):
                shown_id = section_id.replace("-", "_") if other else section_id
                out.append('<h2 class="title" id="%s">%s</h2>\n<div class="tbl03">\n<table>\n' % (shown_id, heading))
                out.append('<tr><th scope="col">更新年月日</th><th scope="col">ファイル</th></tr>\n')
                for i, day in enumerate(days):
                    number = catalogue.corporate_diff[day][form]
                    out.append('<tr class="type%d_corpHistory%d"><th>%s</th><td>'
                               '<a href="#" onclick="return doDownload(%s);">zip %dKB</a></td></tr>\n'
                               % (n * 2 % 3, i + 1, era_date(parse_ymd(day)), number, 1 + i % 3))
                out.append("</table>\n</div>\n")
        out.append("</body>\n</html>\n")
        return "".join(out)

    def field(self, name):
        values = self.form.get(name)
        if values is None and self.state.modes.get("query_params") == "1":
            values = self.query.get(name)
        return values[0] if values else None

    def corporate_file(self, page):
        modes = self.state.modes
        token = self.field(TOKEN_FIELD)
        accepted = token is not None and self.state.sessions.accept(
            token, self.session_of(), modes.get("cookie_required") == "1", modes.get("token_single_use") == "1")
        if not accepted or modes.get("reject_token") == "1" or self.field("event") != "download":
            return self.send(200, TOKEN_ERROR)
        entry = self.state.catalogue.files.get(("corporate", self.field("selDlFileNo") or ""))
        if entry is None or entry["page"] != page:
            return self.send(200, TOKEN_ERROR)
        self.serve(entry)

    def serve(self, entry):
        path = entry["path"]
        if self.state.modes.get("wrong_date") == "1" and entry["page"] == "sabun":
            # The day before's file, under the name asked for.
            days = sorted(self.state.catalogue.editions[self.server.site_kind]["diff"])
            before = days[days.index(entry["day"]) - 1]
            path = os.path.join(os.path.dirname(path), self.state.catalogue.editions[self.server.site_kind]["diff"][before])
        self.send_file(path, entry["name"])

    def invoice_page(self, page):
        modes, catalogue, today = self.state.modes, self.state.catalogue, self.state.today()
        other = modes.get("shape") == "other"
        out = ['<!DOCTYPE html>\n<html lang="ja">\n<head>\n<meta charset="utf-8">\n'
               '<title>ダウンロード | 国税庁適格請求書発行事業者公表サイト</title>\n</head>\n<body>\n']
        call = "fileDownload" if other else "doDownload"
        if page == "zenken":
            edition = catalogue.invoice_edition(today)
            published = catalogue.editions["invoice"]["published"][edition] if edition else None
            if published:
                out.append('<p>%s更新</p>\n' % era_date(parse_ymd(published)))
            for table_id, code in [("DLtableCsv", "01"), ("DLtableXml", "02"), ("DLtableJson", "03")]:
                shown_id = table_id + "2" if other else table_id
                out.append('<h3 id="%s-filtyp">%s</h3>\n<table id="%s" class="dltable">\n'
                           % (code, table_id[7:].upper(), shown_id))
                out.append('<tr><th>人格区分</th><th>ファイル</th></tr>\n')
                for kind, label in [("2", "法人"), ("3", "人格のない社団等"), ("1", "個人")]:
                    parts = [(n, name) for k, n, name in (catalogue.invoice_full.get(edition) or []) if k == kind]
                    parts.sort(key=lambda p: p[1])
                    anchors = " ".join(
                        "<a href=\"#\" onclick=\"return %s('%s','%s','%s');\">分割%d zip %dMB</a>"
                        % (call, int(n) + (0 if code == "01" else 50), kind, code, i + 1, 20 + i)
                        for i, (n, name) in enumerate(parts))
                    out.append('<tr><th scope="row">%s</th><td>%s</td></tr>\n' % (label, anchors))
                out.append("</table>\n")
        else:
            days = catalogue.listed_days(catalogue.invoice_diff, today, int(modes.get("window")))
            for code, label in [("01", "CSV"), ("02", "XML"), ("03", "JSON")]:
                out.append('<h3>%s形式</h3>\n<table class="dltable">\n<tr><th>日付</th><th>ファイル</th></tr>\n' % label)
                for day in days:
                    number = int(catalogue.invoice_diff[day]) + {"01": 0, "02": 1, "03": 2}[code]
                    out.append("<tr><th scope=\"row\">%s</th><td><a href=\"#\" onclick=\"return %s('%d','%s');\">"
                               "zip 63KB</a></td></tr>\n" % (era_date(parse_ymd(day)), call, number, code))
                out.append("</table>\n")
        out.append("</body>\n</html>\n")
        return "".join(out)

    def invoice_file(self, page):
        number = (self.query.get("dlFilKanriNo") or [""])[0]
        entry = self.state.catalogue.files.get(("invoice", number))
        if entry is None or entry["page"] != page:
            return self.send(404, "<html><body>Not Found</body></html>")
        if self.state.modes.get("invoice_params") == "all":
            wanted = {"type": "01"}
            if page == "zenken":
                wanted["jinkakukbn"] = entry["kind"]
            for name, value in wanted.items():
                if (self.query.get(name) or [""])[0] != value:
                    return self.send(400, "<html><body>Bad Request</body></html>")
        if self.state.modes.get("invoice_redirect") == "1":
            self.status = 302
            self.send_response(302)
            self.send_header("Location", "/download/files/" + entry["name"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.serve(entry)

    def invoice_file_by_name(self, name):
        for (site, _), entry in self.state.catalogue.files.items():
            if site == "invoice" and entry["name"] == name:
                return self.serve(entry)
        self.send(404, "<html><body>Not Found</body></html>")

    # --- the tests' control ---------------------------------------------------
    def control(self, command):
        state = self.state
        if command in ("reset", "log"):
            state.settle()
        if command == "reset":
            state.modes.reset()
            state.log.clear()
            state.catalogue.renumbered = 0
            state.catalogue.number()
            return self.send(200, "ok\n", "text/plain")
        if command == "set":
            try:
                for name, values in self.query.items():
                    state.modes.set(name, values[0])
            except KeyError as error:
                return self.send(400, "no mode %s\n" % error, "text/plain")
            return self.send(200, "ok\n", "text/plain")
        if command == "log":
            return self.send(200, state.log.text(), "text/plain; charset=UTF-8")
        if command == "listing":
            return self.send(200, self.listing_text(), "text/plain; charset=UTF-8")
        self.send(404, "no such command\n", "text/plain")

    def listing_text(self):
        """What the pages list today, as the tests compare: KIND DATE NUMBER NAME SIZE CRC32."""
        catalogue, today = self.state.catalogue, self.state.today()
        window = int(self.state.modes.get("window"))
        lines = []

        def line(site, kind, day, number):
            entry = catalogue.files[(site, number)]
            with open(entry["path"], "rb") as f:
                data = f.read()
            lines.append("%s\t%s\t%s\t%s\t%s\t%d\t%08x" % (site, kind, day, number, entry["name"], len(data),
                                                          zlib.crc32(data)))

        edition = catalogue.corporate_edition(today)
        if edition:
            for label, numbers in catalogue.corporate_full[edition]:
                if label == "全国":
                    for number in numbers["unicode"]:
                        line("corporate", "full", edition, number)
        for day in catalogue.listed_days(catalogue.corporate_diff, today, window):
            line("corporate", "diff", day, catalogue.corporate_diff[day]["unicode"])
        edition = catalogue.invoice_edition(today)
        if edition:
            for kind, number, name in catalogue.invoice_full[edition]:
                line("invoice", "full", edition, number)
        for day in catalogue.listed_days(catalogue.invoice_diff, today, window):
            line("invoice", "diff", day, catalogue.invoice_diff[day])
        return "".join(l + "\n" for l in lines)

    # --- the HTTP client's tests ------------------------------------------------
    def test_endpoint(self, name, method):
        q = {k: v[0] for k, v in self.query.items()}
        if name == "echo":
            lines = ["method=" + method, "path=" + self.path, "user-agent=" + (self.headers.get("User-Agent") or ""),
                     "cookie=" + (self.headers.get("Cookie") or ""), "referer=" + (self.headers.get("Referer") or ""),
                     "content-type=" + (self.headers.get("Content-Type") or ""),
                     "body=" + self.body.decode("utf-8")]
            for key in sorted(self.form):
                lines.append("field " + key + "=" + self.form[key][0])
            return self.send(200, "\n".join(lines) + "\n", "text/plain; charset=UTF-8")
        if name == "cookie":
            return self.send(200, "set\n", "text/plain", [("Set-Cookie", q.get("set", "") + "; Path=/")])
        if name == "redirect":
            self.status = int(q.get("status", "302"))
            self.send_response(self.status)
            self.send_header("Location", q["to"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if name == "loop":
            self.status = 302
            self.send_response(302)
            self.send_header("Location", "/__test/loop")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if name == "html":
            return self.send(200, TOKEN_ERROR)
        if name == "bytes":
            count = int(q.get("count", "1000"))
            data = bytes((i * 7 + i // 256) & 0xFF for i in range(count))
            self.status = 200
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if q.get("length", "1") == "1":
                self.send_header("Content-Length", str(count))
            else:
                self.send_header("Connection", "close")
            self.end_headers()
            if "cut" in q:
                self.write_slowly(data[:int(q["cut"])], int(q.get("rate", "0")))
                self.close_connection = True
                return
            if "stall_after" in q:
                self.write_slowly(data[:int(q["stall_after"])], int(q.get("rate", "0")))
                self.stall()
                return
            self.write_slowly(data, int(q.get("rate", "0")))
            if q.get("length", "1") != "1":
                self.close_connection = True
            return
        if name == "silent":
            self.stall()
            return
        self.send(404, "no such test\n", "text/plain")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, state, site_kind, context=None):
        handler = type("BoundHandler", (Handler,), {"state": state})
        super().__init__(("127.0.0.1", 0), handler)
        self.site_kind = site_kind
        if context is not None:
            self.socket = context.wrap_socket(self.socket, server_side=True)


class Proxy(threading.Thread):
    """A CONNECT proxy to this machine's servers only; each tunnel logged."""

    def __init__(self, state):
        super().__init__(daemon=True)
        self.state = state
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(16)
        self.port = self.listener.getsockname()[1]

    def run(self):
        while not self.state.stopping.is_set():
            readable, _, _ = select.select([self.listener], [], [], 0.2)
            if readable:
                client, _ = self.listener.accept()
                threading.Thread(target=self.tunnel, args=(client,), daemon=True).start()

    def tunnel(self, client):
        try:
            request = b""
            while b"\r\n\r\n" not in request:
                chunk = client.recv(4096)
                if not chunk:
                    return
                request += chunk
            first = request.split(b"\r\n")[0].decode("latin-1").split()
            target = first[1] if len(first) > 1 else ""
            self.state.log.add(["proxy", "%.6f" % time.monotonic(), first[0] if first else "", target])
            host, _, port = target.rpartition(":")
            host = host.strip("[]")
            if first[0] != "CONNECT" or self.state.modes.get("proxy_refuse") == "1" or \
                    host not in ("127.0.0.1", "localhost", "::1"):
                client.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
                return
            upstream = socket.create_connection(("127.0.0.1" if host == "localhost" else host, int(port)))
            client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            sockets = [client, upstream]
            while not self.state.stopping.is_set():
                readable, _, _ = select.select(sockets, [], [], 0.2)
                for s in readable:
                    data = s.recv(65536)
                    if not data:
                        return
                    (upstream if s is client else client).sendall(data)
        except OSError:
            pass
        finally:
            client.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--editions", required=True)
    parser.add_argument("--certificates", required=True, help="folder with self-signed.pem and trusted.pem (cert+key)")
    parser.add_argument("--ports", required=True, help="file to write NAME PORT lines to once listening")
    args = parser.parse_args()

    state = State(args.editions)
    servers = {"corporate": Server(state, "corporate"), "invoice": Server(state, "invoice")}
    for name in ("self-signed", "trusted"):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(args.certificates, name + ".pem"))
        servers[name] = Server(state, "corporate", context)
    proxy = Proxy(state)
    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
               for s in servers.values()]
    for thread in threads:
        thread.start()
    proxy.start()

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    with open(args.ports + ".new", "w") as f:
        for name, server in servers.items():
            f.write("%s %d\n" % (name, server.server_address[1]))
        f.write("proxy %d\n" % proxy.port)
    os.replace(args.ports + ".new", args.ports)
    while not done.wait(0.5):
        pass
    state.stopping.set()
    for server in servers.values():
        server.shutdown()
        server.server_close()
    if state.failures:
        sys.stderr.write("nta_sites: %d request(s) failed in the server\n" % len(state.failures))
        sys.exit(1)
    sys.exit(0)


if __name__ == "__main__":
    main()
