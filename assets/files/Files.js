// Velisto slideshow package: shows the pictures of lumset.js in turn inside the page's slideshow
// area (#LumaroArea). The page calls start_change() when its body has loaded.
//
// Kept plain ASCII: the host serves this file in the page's own code page.
//
// Cost: between two changes nothing runs but one timer. Two picture layers are reused for ever.
// Transitions of one shape animate a clip path, the blend animates opacity: Chromium runs those
// without script. Transitions of many parts draw, frame by frame, only what newly turns new onto
// a canvas that holds memory just while they run; those whose parts repeat over the area (the
// checkerboards, the dissolve) wipe the old picture away through one small repeating tile.
(function() {
"use strict";

var MIN_DELAY = 1000;
var MAX_DELAY = 86400000; // the settings panel's own upper bound: one day
var MAX_FILTER = 10;      // seconds
var MAX_SIDE = 16384;     // area side in pixels; larger would only make the host refuse
var MAX_FILES = 100000;

var running = false;
var s = null; // settings, read once
var area = null;
var layers = [];    // two <img>; layers[shown] is on screen
var shown = -1;     // index into layers, -1 while nothing is shown
var shownFile = -1; // index into s.files of the picture on screen
var canvas = null;  // transition surface, shown only while a transition runs
var frame = null;   // the new picture as the area shows it, off screen
var tile = null;    // the repeating mask of the checkerboards and the dissolve
var box = {left : 0, top : 0, width : 1, height : 1};
var timer = 0;
var busy = false; // a change (load or transition) is under way
var loadToken = 0;
var failedInRow = 0;
var bgColour = "rgb(0, 0, 0)";
var settle = function() {}; // lets the desktop host show the page once its first picture is up

// ---- settings -----------------------------------------------------------------------------

function global(name)
{
    try {
        return window[name];
    } catch (e) {
        return undefined;
    }
}

function number(name, fallback)
{
    var v = global(name);
    if (typeof v === "string" && v.trim() !== "")
        v = Number(v);
    return typeof v === "number" && isFinite(v) ? v : fallback;
}

function clamp(v, lo, hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

function fileList()
{
    var list = global("paperfile");
    var out = [];
    if (typeof list === "string")
        list = [ list ];
    if (!Array.isArray(list))
        return out;
    var n = Math.min(list.length >>> 0, MAX_FILES);
    for (var i = 0; i < n; ++i) {
        var p = list[i];
        if (typeof p === "string" && p.length > 0 && p.length < 4096)
            out.push(p);
    }
    return out;
}

function readSettings()
{
    var t = number("tranmethod", 24);
    return {
        files : fileList(),
        effect : t === Math.floor(t) && t >= 0 && t <= 24 ? t : 24,
        filterMs : clamp(number("filtertime", 3), 0, MAX_FILTER) * 1000,
        delayMs : clamp(number("delaytime", 10000), MIN_DELAY, MAX_DELAY),
        randomBegin : number("randombegin", 0) === 1,
        stretch : number("stretchpic", 1) === 1,
        cx : number("cx", 0),
        cy : number("cy", 0),
        areaLeft : number("areaLeft", NaN),
        areaTop : number("areaTop", NaN),
        areaWidth : number("areaWidth", NaN),
        areaHeight : number("areaHeight", NaN)
    };
}

// ---- paths --------------------------------------------------------------------------------

// The folder of the page itself, as a plain path; relative list entries resolve there.
function pageFolder()
{
    var path = location.pathname;
    if (location.protocol === "velisto:" && path.indexOf("/page/") === 0)
        path = path.substring(5);
    path = decodeURIComponent(path);
    return path.substring(0, path.lastIndexOf("/") + 1);
}

// The list holds plain paths, never URLs: every segment is encoded, so "#", "?" and "%"
// stay part of the name. Throws on text no URL can carry (a lone surrogate). Every load asks
// anew (load is a number of its own): the engine would answer a URL it has seen from its
// memory, also for a file that has been deleted or changed since.
function pictureUrl(path, w, h, load)
{
    if (path.charAt(0) !== "/")
        path = pageFolder() + path;
    var encoded = path.split("/").map(encodeURIComponent).join("/");
    if (location.protocol === "velisto:")
        return "velisto://" + location.host + "/picture" + encoded + "?w=" + w + "&h=" + h +
               "&n=" + load;
    if (location.protocol === "file:")
        return "file://" + encoded;
    return encoded;
}

// ---- layout -------------------------------------------------------------------------------

// The page's bgColor is the platform's colour number red + 256 * green + 65536 * blue.
function applyBackground()
{
    var body = document.body;
    var raw = body ? body.getAttribute("bgColor") : null;
    if (raw !== null && /^\s*-?\d+\s*$/.test(raw)) {
        var n = parseInt(raw, 10);
        if (n >= 0 && n <= 0xFFFFFF) {
            bgColour =
                "rgb(" + (n & 255) + ", " + ((n >> 8) & 255) + ", " + ((n >> 16) & 255) + ")";
            body.style.backgroundColor = bgColour;
            return;
        }
    }
    if (body) {
        var c = getComputedStyle(body).backgroundColor;
        if (c && c !== "transparent" && c !== "rgba(0, 0, 0, 0)")
            bgColour = c;
    }
}

function placeArea()
{
    var W = window.innerWidth || 1, H = window.innerHeight || 1;
    var sx = s.cx > 0 ? W / s.cx : 1;
    var sy = s.cy > 0 ? H / s.cy : 1;
    var l = s.areaLeft, t = s.areaTop, w = s.areaWidth, h = s.areaHeight;
    if (!(w > 0) || !(h > 0) || isNaN(l) || isNaN(t)) {
        l = 0;
        t = 0;
        w = W / sx;
        h = H / sy;
    }
    box.left = Math.round(clamp(l * sx, -MAX_SIDE, MAX_SIDE));
    box.top = Math.round(clamp(t * sy, -MAX_SIDE, MAX_SIDE));
    box.width = Math.max(1, Math.round(clamp(w * sx, 1, MAX_SIDE)));
    box.height = Math.max(1, Math.round(clamp(h * sy, 1, MAX_SIDE)));
    var st = area.style;
    st.position = "absolute";
    st.left = box.left + "px";
    st.top = box.top + "px";
    st.width = box.width + "px";
    st.height = box.height + "px";
    st.overflow = "hidden";
    st.contain = "strict";
    st.backgroundColor = bgColour;
}

function styleLayer(img)
{
    var st = img.style;
    st.position = "absolute";
    st.left = "0px";
    st.top = "0px";
    st.width = "100%";
    st.height = "100%";
    st.margin = "0";
    st.border = "0";
    st.objectFit = s.stretch ? "fill" : "contain";
    st.backgroundColor = bgColour;
    st.visibility = "hidden";
    st.zIndex = "0";
    st.filter = "none";
}

function setUp()
{
    applyBackground();
    // A region partly off the screen must not give the desktop scroll bars.
    document.documentElement.style.overflow = "hidden";
    if (document.body)
        document.body.style.overflow = "hidden";
    area = document.getElementById("LumaroArea");
    if (!area) {
        area = document.createElement("div");
        area.id = "LumaroArea";
        (document.body || document.documentElement).appendChild(area);
    }
    var first = document.getElementById("LumaroPicture");
    if (!first || first.tagName !== "IMG" || first.parentNode !== area) {
        first = document.createElement("img");
        area.appendChild(first);
    }
    first.removeAttribute("src");
    var second = document.createElement("img");
    second.alt = "";
    area.appendChild(second);
    layers = [ first, second ];
    styleLayer(first);
    styleLayer(second);
    placeArea();
    window.addEventListener("resize", function() { guard(placeArea)(); });
}

// ---- the loop -----------------------------------------------------------------------------

// Every callback runs through here: a page on the desktop has nobody to read an error.
function guard(fn)
{
    return function() {
        try {
            return fn.apply(this, arguments);
        } catch (e) {
            busy = false;
        }
    };
}

function nextIndex(i)
{
    return (i + 1) % s.files.length;
}

function schedule()
{
    clearTimeout(timer);
    timer = 0;
    if (s.files.length > 1 || shownFile < 0)
        timer = setTimeout(guard(change), s.delayMs);
}

// Loads the list entry `index` into the hidden layer, skipping entries that fail, then
// brings it on screen. Gives up quietly after one whole round of failures.
function load(index, first)
{
    if (index === shownFile) {
        // Round the list and back: every other entry failed, this one stays.
        busy = false;
        schedule();
        return;
    }
    var layer = layers[shown < 0 ? 0 : 1 - shown];
    var token = ++loadToken;
    var url;
    try {
        url = pictureUrl(s.files[index], box.width, box.height, token);
    } catch (e) {
        url = null;
    }
    var failed = function() {
        if (token !== loadToken)
            return;
        layer.removeAttribute("src");
        if (++failedInRow >= s.files.length) {
            busy = false;
            failedInRow = 0;
            settle();
            return; // nothing in the list can be shown: the background stays
        }
        load(nextIndex(index), first);
    };
    if (url === null) {
        failed();
        return;
    }
    layer.src = url;
    layer.decode().then(guard(function() {
                            if (token !== loadToken)
                                return;
                            failedInRow = 0;
                            show(layer, index, first);
                        }),
                        guard(failed));
}

function change()
{
    timer = 0;
    if (busy || s.files.length === 0)
        return;
    busy = true;
    failedInRow = 0;
    load(shownFile < 0 ? 0 : nextIndex(shownFile), shownFile < 0);
}

function show(layer, index, first)
{
    var from = shown < 0 ? null : layers[shown];
    var effect = s.effect === 23 ? Math.floor(Math.random() * 23) : s.effect;
    var finish = function() {
        if (from) {
            from.style.visibility = "hidden";
            from.style.zIndex = "0";
            from.removeAttribute("src"); // let the old picture go
        }
        layer.style.zIndex = "1";
        layer.style.visibility = "visible";
        shown = layers.indexOf(layer);
        shownFile = index;
        busy = false;
        notify("end", effect, index);
        settle();
        schedule();
    };
    if (first || !from || s.filterMs <= 0) {
        notify("start", effect, index);
        finish();
        return;
    }
    notify("start", effect, index);
    if (canvasEffect(effect))
        reveal(effect, from, layer, finish);
    else
        animate(effect, from, layer, finish);
}

// Lets a test or a benchmark follow the changes; costs nothing when nobody listens.
function notify(phase, effect, index)
{
    document.dispatchEvent(
        new CustomEvent("lumarotransition" + phase,
                        {detail : {effect : effect, index : index, duration : s.filterMs}}));
}

function start()
{
    if (running)
        return;
    running = true;
    var host = global("velistoHost");
    if (host && typeof host.holdFirstFrame === "function")
        settle = host.holdFirstFrame();
    s = readSettings();
    setUp();
    if (s.files.length === 0) {
        settle();
        return;
    }
    var begin = s.randomBegin ? Math.floor(Math.random() * s.files.length) : 0;
    busy = true;
    load(begin, true);
}

// ---- transitions --------------------------------------------------------------------------

// Effects that one moving clip shape makes. "in" effects shrink a clip on the old picture
// lying on top of the new one, "out" effects grow a clip on the new picture; Chromium
// animates the clip without script or a new surface.
function clipEffect(effect)
{
    var R = Math.ceil(Math.sqrt(box.width * box.width + box.height * box.height) / 2) + 2;
    var circle = function(r) { return "circle(" + r + "px at 50% 50%)"; };
    var all = "inset(0% 0% 0% 0%)";
    switch (effect) {
    case 0: // box in
        return {old : true, from : all, to : "inset(50% 50% 50% 50%)"};
    case 1: // box out
        return {old : false, from : "inset(50% 50% 50% 50%)", to : all};
    case 2: // circle in
        return {old : true, from : circle(R), to : circle(0)};
    case 3: // circle out
        return {old : false, from : circle(0), to : circle(R)};
    case 4: // wipe up: from the bottom edge upwards
        return {old : false, from : "inset(100% 0% 0% 0%)", to : all};
    case 5: // wipe down
        return {old : false, from : "inset(0% 0% 100% 0%)", to : all};
    case 6: // wipe right
        return {old : false, from : "inset(0% 100% 0% 0%)", to : all};
    case 7: // wipe left
        return {old : false, from : "inset(0% 0% 0% 100%)", to : all};
    case 13: // split vertical in: both sides close towards the middle
        return {old : true, from : all, to : "inset(0% 50% 0% 50%)"};
    case 14: // split vertical out: opens from the middle
        return {old : false, from : "inset(0% 50% 0% 50%)", to : all};
    case 15: // split horizontal in
        return {old : true, from : all, to : "inset(50% 0% 50% 0%)"};
    case 16: // split horizontal out
        return {old : false, from : "inset(50% 0% 50% 0%)", to : all};
    }
    return null;
}

function animate(effect, from, layer, done)
{
    var clip = clipEffect(effect);
    var moving = layer, keys = [ {opacity : 0}, {opacity : 1} ]; // blend
    if (clip) {
        moving = clip.old ? from : layer;
        keys = [ {clipPath : clip.from}, {clipPath : clip.to} ];
    }
    layer.style.visibility = "visible";
    moving.style.zIndex = "2";
    var anim = moving.animate(keys, {duration : s.filterMs, easing : "linear"});
    var end = guard(function() {
        anim.onfinish = anim.oncancel = null;
        anim.cancel();
        done();
    });
    anim.onfinish = end;
    anim.oncancel = end;
}

// Effects of many small parts, which no single clip shape makes.
function canvasEffect(effect)
{
    return (effect >= 8 && effect <= 12) || (effect >= 17 && effect <= 22);
}

// The new picture as the area shows it: background colour, then the picture fitted.
function drawFrame(ctx, img, w, h)
{
    ctx.fillStyle = bgColour;
    ctx.fillRect(0, 0, w, h);
    var iw = img.naturalWidth || 1, ih = img.naturalHeight || 1;
    if (s.stretch) {
        ctx.drawImage(img, 0, 0, w, h);
    } else {
        var k = Math.min(w / iw, h / ih);
        var dw = iw * k, dh = ih * k;
        ctx.drawImage(img, (w - dw) / 2, (h - dh) / 2, dw, dh);
    }
}

function shuffled(n)
{
    var a = new Uint32Array(n);
    for (var i = 0; i < n; ++i)
        a[i] = i;
    for (var j = n - 1; j > 0; --j) {
        var r = Math.floor(Math.random() * (j + 1));
        var x = a[j];
        a[j] = a[r];
        a[r] = x;
    }
    return a;
}

// Returns paint(p0, p1), which puts onto the canvas what turns new between progress p0 and
// p1 (0..1) through copy(x, y, w, h); the calls up to 1 cover the whole area.
function effectPainter(effect, W, H, copy, ctx, frame)
{
    var round = Math.round;
    var span = function(p, length) { return round(p * length); };
    var blinds = function(vertical) {
        var L = vertical ? W : H;
        var size = Math.ceil(L / 12);
        return function(p0, p1) {
            var a = span(p0, size), b = span(p1, size);
            for (var i = 0; i * size < L; ++i) {
                var from = i * size + a, to = Math.min(i * size + b, L);
                if (to <= from)
                    continue;
                if (vertical)
                    copy(from, 0, to - from, H);
                else
                    copy(0, from, W, to - from);
            }
        };
    };
    // Blocks turn new diagonal by diagonal away from one corner: a stepped diagonal edge.
    var strips = function(fromRight, fromBottom) {
        var size = Math.max(8, Math.ceil(Math.min(W, H) / 24));
        var C = Math.ceil(W / size), R = Math.ceil(H / size), steps = C + R - 1;
        return function(p0, p1) {
            var k0 = Math.floor(p0 * steps), k1 = p1 >= 1 ? steps : Math.floor(p1 * steps);
            for (var j = 0; j < R && k1 > k0; ++j) {
                var a = clamp(k0 - j, 0, C), b = clamp(k1 - j, 0, C);
                if (b <= a)
                    continue;
                var y = fromBottom ? H - (j + 1) * size : j * size;
                var x = fromRight ? W - b * size : a * size;
                copy(x, y, (b - a) * size, size);
            }
        };
    };
    var bars = function(horizontal) {
        var n = horizontal ? H : W;
        var order = shuffled(n);
        return function(p0, p1) {
            var b = span(p1, n);
            for (var i = span(p0, n); i < b; ++i) {
                if (horizontal)
                    copy(0, order[i], W, 1);
                else
                    copy(order[i], 0, 1, H);
            }
        };
    };
    switch (effect) {
    case 8: // vertical blinds
        return blinds(true);
    case 9: // horizontal blinds
        return blinds(false);
    case 17: // strips left down: from the top right corner
        return strips(true, false);
    case 18: // strips left up: from the bottom right corner
        return strips(true, true);
    case 19: // strips right down: from the top left corner
        return strips(false, false);
    case 20: // strips right up: from the bottom left corner
        return strips(false, true);
    case 21: // random bars horizontal
        return bars(true);
    case 22: // random bars vertical
        return bars(false);
    }
    return null;
}

// Effects whose new parts repeat over the area in one small tile: the old picture lies on the
// canvas above the new one and each frame wipes out of it, in one pass over the area, the
// tile's parts turned new so far. Returns update(p), which brings the tile to progress p.
function tilePainter(effect, W, H)
{
    var round = Math.round;
    if (!tile)
        tile = document.createElement("canvas");
    if (effect === 12) {
        // Pixel by pixel in a random order, through a 256 x 256 pattern of random ranks
        // repeated over the area.
        var side = 256, count = side * side;
        tile.width = side;
        tile.height = side;
        var t = tile.getContext("2d");
        var mask = t.createImageData(side, side);
        var alpha = mask.data;
        var order = shuffled(count);
        var done = 0;
        return function(p) {
            var target = p >= 1 ? count : round(p * count);
            if (target <= done)
                return false;
            for (; done < target; ++done)
                alpha[order[done] * 4 + 3] = 255;
            t.putImageData(mask, 0, 0);
            return true;
        };
    }
    // The checkerboards: every other row starts half a square on, so half way the area is a
    // checkerboard; each square fills along the direction of the effect. The tile is two
    // squares by two.
    var across = effect === 10;
    var cell = Math.max(8, Math.ceil(Math.min(W, H) / 8));
    tile.width = 2 * cell;
    tile.height = 2 * cell;
    var c = tile.getContext("2d");
    c.fillStyle = "#000";
    var last = 0;
    var strip = function(row, from, to) {
        from = Math.max(from, 0);
        to = Math.min(to, 2 * cell);
        if (to <= from)
            return;
        if (across)
            c.fillRect(from, row * cell, to - from, cell);
        else
            c.fillRect(row * cell, from, cell, to - from);
    };
    return function(p) {
        var b = p >= 1 ? 2 * cell : round(p * 2 * cell);
        if (b <= last)
            return false;
        strip(0, last, b);
        // The next row starts half a square on.
        strip(1, last + cell, b + cell);
        strip(1, last - cell, b - cell);
        last = b;
        return true;
    };
}

// The old picture on the canvas, the new one visible below it; the tile's new parts wiped out
// of the old frame by frame.
function wipe(effect, from, layer, ctx, W, H, done)
{
    ctx.globalCompositeOperation = "source-over";
    drawFrame(ctx, from, W, H);
    ctx.globalCompositeOperation = "destination-out";
    canvas.style.visibility = "visible";
    layer.style.visibility = "visible";
    layer.style.zIndex = "2";
    var update = tilePainter(effect, W, H);
    var begin = performance.now();
    var step = guard(function(now) {
        var p = Math.min(1, Math.max(0, (now - begin) / s.filterMs));
        if (update(p)) {
            ctx.fillStyle = ctx.createPattern(tile, "repeat");
            ctx.fillRect(0, 0, W, H);
        }
        if (p < 1) {
            requestAnimationFrame(step);
            return;
        }
        ctx.globalCompositeOperation = "source-over";
        done();
        canvas.style.visibility = "hidden";
    });
    requestAnimationFrame(step);
}

function tileEffect(effect)
{
    return effect === 10 || effect === 11 || effect === 12;
}

function reveal(effect, from, layer, done)
{
    var W = box.width, H = box.height;
    // Both surfaces stay from one transition to the next: made anew each time, their memory
    // was given back more slowly than the changes came.
    if (!tileEffect(effect)) {
        if (!frame)
            frame = document.createElement("canvas");
        if (frame.width != W || frame.height != H) {
            frame.width = W;
            frame.height = H;
        }
        drawFrame(frame.getContext("2d"), layer, W, H);
    }
    if (!canvas) {
        canvas = document.createElement("canvas");
        var st = canvas.style;
        st.position = "absolute";
        st.left = "0px";
        st.top = "0px";
        st.width = "100%";
        st.height = "100%";
        st.zIndex = "3";
        st.pointerEvents = "none";
        area.appendChild(canvas);
    }
    var ctx = canvas.getContext("2d");
    if (canvas.width != W || canvas.height != H) {
        canvas.width = W;
        canvas.height = H;
    } else {
        ctx.globalCompositeOperation = "source-over";
        ctx.clearRect(0, 0, W, H);
    }
    // Same-size copies: no filtering, a plain blit.
    ctx.imageSmoothingEnabled = false;
    if (tileEffect(effect)) {
        wipe(effect, from, layer, ctx, W, H, done);
        return;
    }
    canvas.style.visibility = "visible";
    var copy = function(x, y, w, h) {
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        w = Math.min(w, W - x);
        h = Math.min(h, H - y);
        if (w > 0 && h > 0)
            ctx.drawImage(frame, x, y, w, h, x, y, w, h);
    };
    var paint = effectPainter(effect, W, H, copy, ctx, frame);
    var begin = performance.now(), last = 0;
    var step = guard(function(now) {
        var p = Math.min(1, Math.max(0, (now - begin) / s.filterMs));
        if (p > last || p >= 1)
            paint(last, p);
        last = p;
        if (p < 1) {
            requestAnimationFrame(step);
            return;
        }
        done();
        canvas.style.visibility = "hidden";
    });
    requestAnimationFrame(step);
}

window.start_change = function() {
    try {
        start();
    } catch (e) {
        busy = false;
        settle();
    }
};
})();
