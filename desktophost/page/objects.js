// Injected by velisto-desktop into every page after host.js. It makes the page's ActiveX objects
// play: media player objects (movies and the background music) through the host's GStreamer, told
// over the web channel object "media" what each object asks for and where its picture goes;
// Flash objects through Ruffle inside the page.
(function(root) {
"use strict";

var MEDIA_PLAYER = "22d6f312-b0f6-11d0-94ab-0080c74c7e95";
var FLASH_PLAYER = "d27cdb6e-ae6d-11cf-96b8-444553540000";
// The strip of the tracker and the buttons below a movie that asks for them.
var CONTROLS_HEIGHT = 28;
// The page the program writes holds one movie and the music; one edited into garbage may hold
// thousands of objects.
var MAX_OBJECTS = 16;
var RUFFLE = "velisto://desktop/app/ruffle/";

// ---- what the markup says (no page needed: the tests run these alone) ----------------------

// "clsid:22D6F312-..." (with or without braces) as "movie", "flash" or null.
function kindOf(classid)
{
    var id = String(classid || "").trim().toLowerCase().replace(/^clsid:/, "").replace(/[{}]/g, "");
    if (id === MEDIA_PLAYER)
        return "movie";
    if (id === FLASH_PLAYER)
        return "flash";
    return null;
}

// "323.1983px" as 323.1983; anything else as 0.
function pixels(text)
{
    var m = /^\s*(-?[0-9]*\.?[0-9]+)\s*(px)?\s*$/i.exec(String(text || ""));
    var n = m ? parseFloat(m[1]) : 0;
    return isFinite(n) ? n : 0;
}

// The object's box from its style (margins place it, as the old renderer did with the body's
// margins at zero), in the page's pixels. The markup is written for the primary monitor's
// size (cx by cy in lumset.js); another monitor scales it as the slideshow does.
function boxOf(style, view, written)
{
    var sx = written && written.cx > 0 ? view.width / written.cx : 1;
    var sy = written && written.cy > 0 ? view.height / written.cy : 1;
    return {
        x : pixels(style.marginLeft) * sx,
        y : pixels(style.marginTop) * sy,
        w : Math.max(0, pixels(style.width) * sx),
        h : Math.max(0, pixels(style.height) * sy)
    };
}

function flag(value, fallback)
{
    var v = String(value === undefined || value === null ? "" : value).trim().toLowerCase();
    if (v === "-1" || v === "1" || v === "true")
        return true;
    if (v === "0" || v === "false")
        return false;
    return fallback;
}

function param(params, name)
{
    var wanted = name.toLowerCase();
    for (var key in params)
        if (Object.prototype.hasOwnProperty.call(params, key) && key.toLowerCase() === wanted)
            return String(params[key]);
    return "";
}

// Where a movie's picture goes and where its controls are: the tracker and the buttons take
// the bottom of the box when ShowTracker asks and the box has room for both.
function movieLayout(box, params)
{
    var controls = flag(param(params, "ShowTracker"), false) && box.h >= 2 * CONTROLS_HEIGHT &&
                   box.w >= 4 * CONTROLS_HEIGHT;
    var area = {x : box.x, y : box.y, w : box.w, h : controls ? box.h - CONTROLS_HEIGHT : box.h};
    return {
        area : area,
        controls : controls ? {x : box.x, y : box.y + area.h, w : box.w, h : CONTROLS_HEIGHT} : null
    };
}

// What a movie that cannot play shows in its place: its file's name and why, on the colour its
// box would have had (DisplayBackColor: red + 256 * green + 65536 * blue), in a colour that
// reads on it.
function movieNotice(params, reason)
{
    var path = param(params, "Filename");
    var name = path.substring(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
    var n = Number(param(params, "DisplayBackColor").trim() || "0");
    if (!(n >= 0 && n <= 0xFFFFFF && n === Math.floor(n)))
        n = 0;
    var r = n & 255, g = (n >> 8) & 255, b = (n >> 16) & 255;
    return {
        title : "\u65e0\u6cd5\u64ad\u653e" + (name ? " " + name : ""), // "cannot play"
        reason : String(reason || ""),
        back : "rgb(" + r + ", " + g + ", " + b + ")",
        fore : 0.299 * r + 0.587 * g + 0.114 * b < 140 ? "#ffffff" : "#000000"
    };
}

// Ruffle's settings for a Flash object's PARAM values. Nothing may leave the machine: no
// network, no links opened, no script access, no download or context menus.
function flashConfig(params)
{
    var scales =
        {showall : "showAll", noborder : "noBorder", exactfit : "exactFit", noscale : "noScale"};
    var qualities = {
        low : "low",
        medium : "medium",
        high : "high",
        best : "best",
        autolow : "low",
        autohigh : "high"
    };
    var modes = {window : "window", opaque : "opaque", transparent : "transparent"};
    var salign = param(params, "SAlign").toUpperCase();
    var bg = param(params, "BGColor").trim();
    var m = /^#?([0-9a-f]{6})$/i.exec(bg);
    return {
        autoplay : flag(param(params, "Play"), true) ? "on" : "off",
        scale : scales[param(params, "Scale").toLowerCase()] || "showAll",
        salign : /^(T|B|L|R|TL|TR|BL|BR|LT|RT|LB|RB)$/.test(salign) ? salign : "",
        quality : qualities[param(params, "Quality").toLowerCase()] || "high",
        wmode : modes[param(params, "WMode").toLowerCase()] || "window",
        backgroundColor : m ? "#" + m[1].toUpperCase() : null,
        letterbox : "off",
        allowScriptAccess : false,
        allowNetworking : "none",
        openUrlMode : "deny",
        upgradeToHttps : false,
        unmuteOverlay : "hidden",
        splashScreen : false,
        contextMenu : "off",
        showSwfDownload : false,
        warnOnUnsupportedContent : false,
        allowFullscreen : false,
        favorFlash : false,
        polyfills : false,
        logLevel : "error"
    };
}

// A plain path as the page holds it: relative ones lie in the page's folder.
function absolutePath(path, pageFolder)
{
    path = String(path || "");
    if (path === "")
        return "";
    return path.charAt(0) === "/" ? path : pageFolder + path;
}

var logic = {
    kindOf : kindOf,
    pixels : pixels,
    boxOf : boxOf,
    movieLayout : movieLayout,
    movieNotice : movieNotice,
    flashConfig : flashConfig,
    absolutePath : absolutePath,
    controlsHeight : CONTROLS_HEIGHT
};
if (typeof document === "undefined") {
    root.velistoObjects = logic; // a script engine without a page: the tests
    return;
}
if (root.velistoObjects)
    return;
Object.defineProperty(root, "velistoObjects", {value : logic});

// ---- the page --------------------------------------------------------------------------------

var media = null; // the channel's "media" object
var movies = [];  // {id, element, kind: "movie" | "music", params, windowless, controls}
var flashes = []; // {element, params, holder, player, wanted}
var lastSent = "";
var scheduled = false;
var watchingHoles = false;

function pageFolder()
{
    var path = location.pathname;
    if (location.protocol === "velisto:" && path.indexOf("/page/") === 0)
        path = path.substring(5);
    try {
        path = decodeURIComponent(path);
    } catch (e) {
        return "/";
    }
    return path.substring(0, path.lastIndexOf("/") + 1);
}

function paramsOf(object)
{
    var params = {};
    var list = object.getElementsByTagName("param");
    for (var i = 0; i < list.length; ++i) {
        var name = list[i].getAttribute("name");
        if (name !== null && !(name in params))
            params[name] = list[i].getAttribute("value") || "";
    }
    return params;
}

function written()
{
    return {
        cx : typeof root.cx === "number" ? root.cx : 0,
        cy : typeof root.cy === "number" ? root.cy : 0
    };
}

function view()
{
    return {width : root.innerWidth || 1, height : root.innerHeight || 1};
}

function place(element, box)
{
    var st = element.style;
    st.position = "absolute";
    st.left = box.x + "px";
    st.top = box.y + "px";
    st.width = box.w + "px";
    st.height = box.h + "px";
}

function rectArray(r)
{
    return [ r.x, r.y, r.w, r.h ];
}

function log(level, text)
{
    console[level]("velisto objects: " + text);
}

// ---- what lies above a windowless movie ------------------------------------------------------

function isInsideObject(node)
{
    for (var n = node; n; n = n.parentNode)
        if (n.nodeName === "OBJECT")
            return true;
    return false;
}

// Positioned elements after the object paint above it; their own descendants go with them.
function coveringElements(object)
{
    var out = [];
    var following = false;
    (function walk(node) {
        for (var child = node.firstElementChild; child; child = child.nextElementSibling) {
            if (child === object) {
                following = true;
                continue;
            }
            if (child.nodeName === "OBJECT" || child.nodeName === "SCRIPT" ||
                child.classList.contains("velisto-controls") ||
                child.classList.contains("velisto-movie-notice"))
                continue;
            var cs = getComputedStyle(child);
            if (cs.display === "none")
                continue;
            var positioned = cs.position !== "static";
            var z = parseInt(cs.zIndex, 10);
            if (positioned && (following || z > 0)) {
                if (cs.visibility !== "hidden")
                    out.push(child);
                continue;
            }
            walk(child);
        }
    })(document.body || document.documentElement);
    return out;
}

function holesOver(movie, area)
{
    var holes = [];
    coveringElements(movie.element).forEach(function(e) {
        var r = e.getBoundingClientRect();
        var x0 = Math.max(r.left, area.x), y0 = Math.max(r.top, area.y);
        var x1 = Math.min(r.right, area.x + area.w), y1 = Math.min(r.bottom, area.y + area.h);
        if (x1 > x0 && y1 > y0)
            holes.push([ x0, y0, x1 - x0, y1 - y0 ]);
    });
    return holes;
}

// ---- reporting to the host -------------------------------------------------------------------

function report()
{
    scheduled = false;
    if (!media)
        return;
    var list = movies.map(function(m) {
        var box = boxOf(m.element.style, view(), written());
        var entry = {id : m.id, kind : m.kind, params : m.params};
        if (m.kind === "music") {
            entry.area = [ 0, 0, 0, 0 ];
            entry.holes = [];
            return entry;
        }
        var layout = movieLayout(box, m.params);
        m.area = layout.area;
        if (m.notice)
            place(m.notice, layout.area);
        entry.area = rectArray(layout.area);
        entry.holes = m.windowless ? holesOver(m, layout.area) : [];
        if (layout.controls)
            showControls(m, layout.controls);
        return entry;
    });
    var text = JSON.stringify(list);
    if (text === lastSent)
        return;
    lastSent = text;
    media.setObjects(list);
}

function schedule()
{
    if (scheduled)
        return;
    scheduled = true;
    requestAnimationFrame(report);
}

function watchHoles()
{
    if (watchingHoles)
        return;
    watchingHoles = true;
    var resize = new ResizeObserver(schedule);
    var attributes = new MutationObserver(schedule);
    var watched = [];
    function follow()
    {
        movies.forEach(function(m) {
            if (!m.windowless)
                return;
            coveringElements(m.element).forEach(function(e) {
                if (watched.indexOf(e) >= 0)
                    return;
                watched.push(e);
                resize.observe(e);
                attributes.observe(e, {attributes : true, attributeFilter : [ "style", "class" ]});
            });
        });
    }
    follow();
    // New elements of the page's own structure may cover the movie; what changes inside a
    // covering element (a slideshow's transition layers) does not change the cover.
    new MutationObserver(function(records) {
        for (var i = 0; i < records.length; ++i) {
            var inside = false;
            for (var n = records[i].target; n && !inside; n = n.parentElement)
                inside = watched.indexOf(n) >= 0;
            if (!inside) {
                follow();
                schedule();
                return;
            }
        }
    }).observe(document.body || document.documentElement, {childList : true, subtree : true});
}

// ---- the tracker and buttons of a movie --------------------------------------------------------

function formatTime(ms)
{
    var s = Math.max(0, Math.floor(ms / 1000));
    var m = Math.floor(s / 60);
    s %= 60;
    return m + ":" + (s < 10 ? "0" : "") + s;
}

function showControls(movie, rect)
{
    if (!movie.controls) {
        var bar = document.createElement("div");
        bar.className = "velisto-controls";
        bar.style.cssText =
            "position:absolute;box-sizing:border-box;display:flex;" +
            "align-items:center;gap:4px;padding:2px 4px;background:#c0c0c0;" +
            "border-top:1px solid #ffffff;font:11px sans-serif;color:#000;user-select:none";
        var button = document.createElement("button");
        button.style.cssText = "width:24px;height:22px;padding:0;font:11px sans-serif";
        var stop = document.createElement("button");
        stop.style.cssText = button.style.cssText;
        stop.textContent = "\u25a0";
        var tracker = document.createElement("input");
        tracker.type = "range";
        tracker.min = 0;
        tracker.max = 1000;
        tracker.value = 0;
        tracker.style.cssText = "flex:1;min-width:0;margin:0";
        var time = document.createElement("span");
        time.textContent = "0:00";
        bar.appendChild(button);
        bar.appendChild(stop);
        bar.appendChild(tracker);
        bar.appendChild(time);
        movie.element.parentNode.insertBefore(bar, movie.element.nextSibling);
        var state = {
            bar : bar,
            button : button,
            tracker : tracker,
            time : time,
            playing : false,
            duration : 0,
            dragging : false
        };
        movie.controls = state;
        function showPlaying(playing)
        {
            state.playing = playing;
            button.textContent = playing ? "\u275a\u275a" : "\u25b6";
        }
        showPlaying(flag(param(movie.params, "AutoStart"), true));
        state.show = showPlaying;
        // Nothing plays: the controls say so and take no clicks.
        state.fail = function() {
            state.failed = true;
            showPlaying(false);
            button.disabled = stop.disabled = tracker.disabled = true;
            tracker.value = 0;
            time.textContent = "-:--";
        };
        if (movie.failed)
            state.fail();
        button.addEventListener("click", function() {
            media.command(movie.id, state.playing ? "pause" : "play", 0);
            showPlaying(!state.playing);
        });
        stop.addEventListener("click", function() {
            media.command(movie.id, "pause", 0);
            media.command(movie.id, "seek", 0);
            showPlaying(false);
        });
        tracker.addEventListener("input", function() { state.dragging = true; });
        tracker.addEventListener("change", function() {
            state.dragging = false;
            if (state.duration > 0)
                media.command(movie.id, "seek", tracker.value / 1000 * state.duration);
        });
        media.watchProgress(movie.id, true);
    }
    place(movie.controls.bar, rect);
}

function showProgress(id, position, duration, playing)
{
    movies.forEach(function(m) {
        if (m.id !== id || !m.controls)
            return;
        var c = m.controls;
        if (c.failed)
            return;
        c.duration = duration;
        if (!c.dragging && duration > 0)
            c.tracker.value = Math.round(position / duration * 1000);
        c.time.textContent = formatTime(position);
        c.show(playing);
    });
}

// A movie that cannot play: its place tells the file's name and why, its controls stop.
function showFailure(id, reason)
{
    movies.forEach(function(m) {
        if (m.id !== id || m.kind !== "movie")
            return;
        m.failed = movieNotice(m.params, reason);
        if (!m.notice) {
            var notice = document.createElement("div");
            notice.className = "velisto-movie-notice";
            notice.style.cssText =
                "position:absolute;box-sizing:border-box;display:flex;flex-direction:column;" +
                "align-items:center;justify-content:center;gap:6px;padding:8px;overflow:hidden;" +
                "text-align:center;font:15px sans-serif;user-select:none";
            notice.appendChild(document.createElement("div"));
            notice.appendChild(document.createElement("div"));
            m.element.parentNode.insertBefore(notice, m.element.nextSibling);
            m.notice = notice;
        }
        m.notice.style.backgroundColor = m.failed.back;
        m.notice.style.color = m.failed.fore;
        m.notice.firstChild.textContent = m.failed.title;
        m.notice.lastChild.textContent = m.failed.reason;
        if (m.area)
            place(m.notice, m.area);
        if (m.controls)
            m.controls.fail();
    });
}

// ---- Flash through Ruffle
// ------------------------------------------------------------------------

// Qt's engine refuses fetch() of its own schemes; Ruffle fetches its WebAssembly that way.
// The host's files come through XMLHttpRequest instead, which it serves.
function fetchOverXhr()
{
    var realFetch = root.fetch;
    root.fetch = function(input, init) {
        var url;
        try {
            url = new URL(typeof input === "string" ? input : (input && input.url) || String(input),
                          document.baseURI);
        } catch (e) {
            return realFetch.apply(root, arguments);
        }
        if (url.protocol !== "velisto:")
            return realFetch.apply(root, arguments);
        return new Promise(function(resolve, reject) {
            var xhr = new XMLHttpRequest();
            xhr.open("GET", url.href);
            xhr.responseType = "arraybuffer";
            xhr.onload = function() {
                resolve(new Response(xhr.response, {
                    status : xhr.status || 200,
                    headers : {"Content-Type" : xhr.getResponseHeader("Content-Type") || ""}
                }));
            };
            xhr.onerror = function() { reject(new TypeError("cannot read " + url.href)); };
            xhr.send();
        });
    };
}

function readFile(path, done)
{
    var xhr = new XMLHttpRequest();
    xhr.open("GET", root.velistoHost ? velistoHost.fileUrl(path)
                                     : "velisto://desktop/file" +
                                           path.split("/").map(encodeURIComponent).join("/"));
    xhr.responseType = "arraybuffer";
    xhr.onload = function() { done(xhr.status === 200 ? xhr.response : null, xhr.status); };
    xhr.onerror = function() { done(null, 0); };
    xhr.send();
}

function startFlash(flash, index)
{
    var config = flashConfig(flash.params);
    var path =
        absolutePath(param(flash.params, "Movie") || param(flash.params, "Src"), pageFolder());
    if (config.backgroundColor)
        flash.holder.style.backgroundColor = config.backgroundColor;
    if (!path) {
        log("warn", "flash " + index + " failed: no movie");
        return;
    }
    readFile(path, function(bytes, status) {
        if (!bytes || bytes.byteLength === 0) {
            log("warn", "flash " + index + " failed: cannot read " + path + " (" + status + ")");
            return;
        }
        var player = root.RufflePlayer.newest().createPlayer();
        player.style.width = "100%";
        player.style.height = "100%";
        player.style.display = "block";
        flash.holder.appendChild(player);
        flash.player = player;
        flash.wanted = config.autoplay === "on";
        player.addEventListener("loadedmetadata", function() {
            var api = player.ruffle ? player.ruffle() : player;
            var md = api.metadata || {};
            if (media && !media.playsSound)
                api.volume = 0;
            if (media && media.paused)
                api.pause();
            log("info", "flash " + index + " playing " + md.width + "x" + md.height);
        });
        player.addEventListener(
            "error",
            function() { log("warn", "flash " + index + " failed: " + path + " does not play"); });
        var options = Object.assign(
            {}, config, {data : bytes, swfFileName : path.substring(path.lastIndexOf("/") + 1)});
        var api = player.ruffle ? player.ruffle() : player;
        Promise.resolve(api.load(options)).catch(function(e) {
            log("warn", "flash " + index + " failed: " + (e && e.message ? e.message : e));
        });
    });
}

// Without the player the object's box says how to get it rather than staying blank.
var PLAYER_MISSING =
    "未安装 Flash 播放器（Ruffle），这里的 Flash 动画无法播放。\n" +
    "获取方法：在 Velisto 的源码目录运行 scripts/fetch-ruffle，再运行 scripts/run。";

function showPlayerMissing(flash)
{
    var notice = document.createElement("div");
    notice.className = "velisto-flash-notice";
    notice.textContent = PLAYER_MISSING;
    notice.style.cssText =
        "position:absolute; left:0; top:0; width:100%; height:100%; box-sizing:border-box;" +
        "display:flex; align-items:center; justify-content:center; text-align:center;" +
        "white-space:pre-line; padding:8px; overflow:hidden; font:14px/1.6 sans-serif;" +
        "color:#ffffff; background:#3a3a3a;";
    flash.holder.appendChild(notice);
}

function startFlashes()
{
    if (!flashes.length)
        return;
    fetchOverXhr();
    root.RufflePlayer = root.RufflePlayer || {};
    root.RufflePlayer.config = Object.assign({publicPath : RUFFLE}, flashConfig({}));
    var script = document.createElement("script");
    script.src = RUFFLE + "ruffle.js";
    script.onload = function() { flashes.forEach(startFlash); };
    script.onerror = function() {
        log("warn", "flash failed: the Flash player is not installed");
        flashes.forEach(showPlayerMissing);
    };
    (document.head || document.documentElement).appendChild(script);
}

function pauseFlashes(paused)
{
    flashes.forEach(function(f) {
        if (!f.player)
            return;
        var api = f.player.ruffle ? f.player.ruffle() : f.player;
        if (paused)
            api.pause();
        else if (f.wanted)
            api.play();
    });
}

// ---- start
// ---------------------------------------------------------------------------------------

function findObjects()
{
    var objects = document.getElementsByTagName("object");
    var next = 0;
    for (var i = 0; i < objects.length; ++i) {
        var element = objects[i];
        if (element.dataset.velisto)
            continue;
        var kind = kindOf(element.getAttribute("classid"));
        if (!kind || isInsideObject(element.parentNode))
            continue;
        if ((kind === "flash" ? flashes : movies).length >= MAX_OBJECTS)
            continue;
        element.dataset.velisto = kind;
        var params = paramsOf(element);
        if (kind === "flash") {
            var holder = document.createElement("div");
            holder.className = "velisto-flash";
            place(holder, boxOf(element.style, view(), written()));
            holder.style.overflow = "hidden";
            element.parentNode.insertBefore(holder, element.nextSibling);
            flashes.push({
                element : element,
                params : params,
                holder : holder,
                player : null,
                wanted : false
            });
            continue;
        }
        var box = boxOf(element.style, view(), written());
        params = Object.assign({}, params);
        var file = param(params, "Filename");
        for (var key in params)
            if (key.toLowerCase() === "filename")
                params[key] = absolutePath(file, pageFolder());
        movies.push({
            id : next++,
            element : element,
            params : params,
            controls : null,
            kind : box.w > 0 && box.h > 0 ? "movie" : "music",
            windowless : flag(param(params, "WindowlessVideo"), false)
        });
    }
}

function start()
{
    findObjects();
    if (!movies.length && !flashes.length)
        return;
    if (flashes.length) {
        root.addEventListener("resize", function() {
            flashes.forEach(function(
                f) { place(f.holder, boxOf(f.element.style, view(), written())); });
        });
    }
    startFlashes();
    if (!root.velistoHost)
        return;
    velistoHost.whenConnected(function(objects) {
        media = objects.media || null;
        if (!media)
            return;
        media.stateChanged.connect(function(id, state, detail) {
            log(state === "failed" ? "warn" : "info", "media " + id + " " + state + " " + detail);
            if (state === "failed")
                showFailure(id, detail);
        });
        media.progress.connect(showProgress);
        media.pausedChanged.connect(pauseFlashes);
        if (movies.length) {
            report();
            root.addEventListener("resize", schedule);
            if (movies.some(function(m) { return m.windowless; }))
                watchHoles();
        }
    });
}

if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", start);
else
    start();
})(this);
