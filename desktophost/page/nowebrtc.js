// Injected by velisto-desktop into every frame at document creation, before the page's own
// scripts. The desktop's pages reach no network, and WebRTC's connections (STUN and TURN over
// UDP) would pass by the host's request filter: the page finds no WebRTC at all.
(function () {
    "use strict";
    ["RTCPeerConnection", "webkitRTCPeerConnection", "RTCDataChannel"].forEach(function (name) {
        try {
            delete window[name];
        } catch (e) {
        }
        if (name in window) {
            try {
                Object.defineProperty(window, name,
                                      {value: undefined, writable: false, configurable: false});
            } catch (e) {
            }
        }
    });
})();
