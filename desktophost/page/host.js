// Injected by velisto-desktop into every page at document creation, before the page's own
// scripts. It gives the page what the old desktop renderer gave it and Chromium does not:
// the body's background picture and its colour number, and the host's web channel.
(function () {
    "use strict";
    if (window.velistoHost)
        return;

    // A file path as a URL path of the host, each segment encoded: "#", "?" and "%" stay part
    // of the name.
    function encodePath(path) {
        return String(path).split("/").map(encodeURIComponent).join("/");
    }
    var origin = "velisto://desktop";
    var host = {
        encodePath: encodePath,
        pictureUrl: function (path, width, height) {
            var url = origin + "/picture" + encodePath(path);
            if (width > 0 && height > 0)
                url += "?w=" + Math.round(width) + "&h=" + Math.round(height);
            return url;
        },
        fileUrl: function (path) {
            return origin + "/file" + encodePath(path);
        },
        // The objects the host puts on the page's channel ("host", "media"), once connected.
        objects: null,
        whenConnected: function (callback) {
            if (host.objects)
                callback(host.objects);
            else
                waiting.push(callback);
        },
        // A script that fills the page after its load (the slideshow's first picture) holds
        // the page's first frame until it is done; the host keeps the monitor's last content
        // up meanwhile. Returns the function that lets go.
        holdFirstFrame: function () {
            var held = true;
            ++holds;
            return function () {
                if (!held)
                    return;
                held = false;
                --holds;
                tellPainted();
            };
        }
    };
    var holds = 0;
    var loaded = false;
    var told = false;
    // Two animation frames on, the frame that shows the page is on its way to the host.
    function tellPainted() {
        if (told || !loaded || holds > 0)
            return;
        told = true;
        requestAnimationFrame(function () {
            requestAnimationFrame(function () {
                host.whenConnected(function (objects) {
                    if (objects.host && typeof objects.host.firstFramePainted === "function")
                        objects.host.firstFramePainted();
                });
            });
        });
    }
    // After the page's own load handlers, which may take a hold.
    window.addEventListener("load", function () {
        setTimeout(function () {
            loaded = true;
            tellPainted();
        }, 0);
    });
    var waiting = [];
    Object.defineProperty(window, "velistoHost", {value: host});

    if (typeof QWebChannel === "function" && window.qt && qt.webChannelTransport) {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            host.objects = channel.objects;
            var callbacks = waiting;
            waiting = [];
            callbacks.forEach(function (callback) {
                try {
                    callback(channel.objects);
                } catch (e) {
                    console.error(e && e.stack ? e.stack : String(e));
                }
            });
        });
    }

    // The old renderer's colour numbers: red + 256 * green + 65536 * blue. Numbers with the top
    // bit set name system colours; those the program can write are given their usual look.
    var systemColours = {
        0: "#c0c0c0", 1: "#000000", 4: "#c0c0c0", 5: "#ffffff", 8: "#000000", 15: "#c0c0c0"
    };
    function colourOf(text) {
        var value = String(text).trim();
        if (!/^-?[0-9]+$/.test(value))
            return null;
        var n = Number(value);
        if (!isFinite(n) || n > 0xffffffff || n < -0x80000000)
            return null;
        n = n >>> 0;
        if (n & 0x80000000)
            return systemColours[n & 0xff] || "#000000";
        return "rgb(" + (n & 0xff) + "," + ((n >>> 8) & 0xff) + "," + ((n >>> 16) & 0xff) + ")";
    }

    function fixBody() {
        var body = document.body;
        if (!body)
            return;
        var colour = body.getAttribute("bgcolor");
        if (colour !== null) {
            var css = colourOf(colour);
            if (css)
                body.style.backgroundColor = css;
        }
        var picture = body.getAttribute("background");
        if (picture !== null && picture.charAt(0) === "/") {
            // Tiled at its own size as the old renderer did, never larger than the screen.
            body.style.backgroundImage =
                "url(\"" + host.pictureUrl(picture, screen.width, screen.height) + "\")";
        }
        if ((body.getAttribute("scroll") || "").toLowerCase() === "no")
            document.documentElement.style.overflow = "hidden";
    }
    document.addEventListener("DOMContentLoaded", fixBody);
})();
