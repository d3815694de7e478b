// The page around the WebAssembly water: it starts the run, paints each frame into the canvas,
// turns touches into drops, keeps the settings panel, and follows the rules of the saver and
// wallpaper modes. The water itself, the settings record and the picture readers are the
// module's; nothing here draws or decodes.
"use strict";

(function () {
  const language = (navigator.languages && navigator.languages[0]) || navigator.language || "en";
  const lang = /^ja\b/i.test(language) ? "ja" : "en";
  // The program's own texts (texts.js, made from the message catalogues): the dialog's labels
  // and lists, and a few of the page's own.
  const TABLE = WAVELLE_TEXTS[lang];
  // The items of each list, as the dialog has them.
  const LIST_TEXTS = {
    wLight: ["Standard", "GlossNone", "GlossRed", "GlossBlue", "GlossGreen", "GlossRedBlue",
             "GlossRedGreen", "GlossBlueGreen"],
    wSmooth: ["Standard", "SmoothVery", "Smooth", "Rough", "RoughVery"],
    wFrameRate: ["Standard", "FastVery", "Fast", "Slow", "SlowVery"],
    wDecay: ["Standard", "StrongVery", "Strong", "Weak", "WeakVery"],
    eBPS: ["Standard", "DropsManyVery", "DropsMany", "DropsFew", "DropsFewVery"],
  };
  document.documentElement.lang = lang;

  const params = new URLSearchParams(location.search);
  const mode = params.has("saver") ? "saver" : params.has("wallpaper") ? "wallpaper" : "page";
  // "webgl" draws the frame as a texture; the standard is putImageData into the canvas.
  const presentation = params.get("present") === "webgl" ? "webgl" : "2d";
  document.body.classList.add(mode);

  // The user's own picture is kept with the settings so that it is still there on the next
  // visit; the settings name its path in the module's in-memory file system.
  const PICTURE_KEY = "Orvanta/Wavelle/picture";
  const PICTURE_DIR = "/pictures";

  const canvas = document.getElementById("water");
  const panel = document.getElementById("panel");
  const openButton = document.getElementById("open-panel");
  const statusLine = document.getElementById("status");
  const startScreen = document.getElementById("start");

  const stats = { firstFrameMs: null, frames: 0, tickMs: 0, presentMs: 0, callbacks: 0 };
  let M = null;
  let api = null;
  let width = 320, height = 240;
  let running = false;
  let rafId = 0;
  let present = null;

  // A text as the page shows it: a dialog's label without its mnemonic ("(&G)", "Sp&eed", "&&" is
  // "&") or its closing colon, and without the spaces that pad a caption.
  function text(name) {
    return String(TABLE[name] || "").replace(/\([&_][^)]\)/g, "").replace(/&(&?)/g, "$1")
      .replace(/[:：]\s*$/, "").trim();
  }
  for (const el of document.querySelectorAll("[data-text]")) el.textContent = text(el.dataset.text);
  openButton.textContent = "⚙ " + text("PageSettingsButton");
  openButton.title = text("PageSettingsButton");

  // ---- Presentation -------------------------------------------------------------------
  function make2dPresenter() {
    const ctx = canvas.getContext("2d", { alpha: false });
    const image = ctx.createImageData(width, height);
    return function () {
      const ptr = api.pixels();
      image.data.set(M.HEAPU8.subarray(ptr, ptr + width * height * 4));
      ctx.putImageData(image, 0, 0);
    };
  }

  function makeWebglPresenter() {
    const gl = canvas.getContext("webgl", { alpha: false, antialias: false });
    if (!gl) return null;
    const vs = "attribute vec2 p; varying vec2 uv; void main() { uv = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5); gl_Position = vec4(p, 0.0, 1.0); }";
    const fs = "precision mediump float; uniform sampler2D t; varying vec2 uv; void main() { gl_FragColor = texture2D(t, uv); }";
    const program = gl.createProgram();
    for (const [type, src] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) {
      const s = gl.createShader(type);
      gl.shaderSource(s, src);
      gl.compileShader(s);
      gl.attachShader(program, s);
    }
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const loc = gl.getAttribLocation(program, "p");
    gl.enableVertexAttribArray(loc);
    gl.vertexAttribPointer(loc, 2, gl.FLOAT, false, 0, 0);
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    return function () {
      const ptr = api.pixels();
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                       M.HEAPU8.subarray(ptr, ptr + width * height * 4));
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    };
  }

  // The largest size of the water's shape that fits the window; the rest stays black. The 2D
  // canvas keeps the frame's own pixels and is enlarged by CSS without smoothing; the WebGL one
  // draws at the screen's size with a nearest-pixel texture.
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    const scale = Math.min(w / width, h / height);
    const cssW = Math.max(1, Math.floor(width * scale)), cssH = Math.max(1, Math.floor(height * scale));
    canvas.style.width = cssW + "px";
    canvas.style.height = cssH + "px";
    if (presentation === "webgl") {
      const dpr = window.devicePixelRatio || 1;
      canvas.width = Math.round(cssW * dpr);
      canvas.height = Math.round(cssH * dpr);
    }
  }

  // ---- The frame loop -----------------------------------------------------------------
  function paint() {
    const t0 = performance.now();
    present();
    stats.presentMs += performance.now() - t0;
    if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
  }

  function onFrame() {
    rafId = 0;
    if (!running) return;
    const t0 = performance.now();
    const made = api.tick();
    stats.tickMs += performance.now() - t0;
    stats.callbacks++;
    if (made > 0) {
      stats.frames += made;
      paint();
    }
    schedule();
  }

  function schedule() {
    if (running && !rafId && !document.hidden) rafId = requestAnimationFrame(onFrame);
  }

  // Hidden, the page makes no frames at all; shown again, it does not make up the ones it missed.
  document.addEventListener("visibilitychange", function () {
    if (document.hidden) {
      if (rafId) cancelAnimationFrame(rafId);
      rafId = 0;
      api && api.save();
    } else if (running) {
      api.resume();
      schedule();
    }
  });
  window.addEventListener("pagehide", function () { if (api) api.save(); });

  // ---- Drops where the water is touched -----------------------------------------------
  function waterPoint(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - r.left) * width / r.width);
    const y = Math.floor((clientY - r.top) * height / r.height);
    if (x < 0 || y < 0 || x >= width || y >= height) return null;
    return [x, y];
  }

  function touchWater(ev) {
    const p = waterPoint(ev.clientX, ev.clientY);
    if (p) api.touch(p[0], p[1]);
  }

  // ---- Settings -----------------------------------------------------------------------
  const form = panel;
  const LISTS = ["wLight", "wSmooth", "wFrameRate", "wDecay", "eBPS"];
  const FLAGS = ["eRandom", "eCenter", "eCorner"];

  // Each list offers the values the settings table allows for it, 0 to its highest.
  function buildLists() {
    for (const name of LISTS) {
      const select = form.elements[name];
      const count = Math.min(LIST_TEXTS[name].length, api.settingMax(name) + 1);
      LIST_TEXTS[name].slice(0, count).forEach(function (item, i) {
        const o = document.createElement("option");
        o.value = String(i);
        o.textContent = text(item);
        select.appendChild(o);
      });
    }
  }

  function colorToInput(bgr) {
    const r = bgr & 0xff, g = (bgr >> 8) & 0xff, b = (bgr >> 16) & 0xff;
    return "#" + [r, g, b].map(function (v) { return v.toString(16).padStart(2, "0"); }).join("");
  }
  function inputToColor(hex) {
    const v = parseInt(hex.slice(1), 16) || 0;
    return ((v >> 16) & 0xff) | (v & 0xff00) | ((v & 0xff) << 16);
  }

  function pictureName(path) { return path ? path.slice(path.lastIndexOf("/") + 1) : ""; }

  // The panel shows what the record holds; a stored choice out of range shows the standard one.
  function showSettings() {
    for (const name of LISTS) {
      const v = api.setting(name);
      const select = form.elements[name];
      select.value = v >= 0 && v < select.options.length ? String(v) : "0";
    }
    for (const name of FLAGS) form.elements[name].checked = api.setting(name) !== 0;
    const bk = api.setting("bkType");
    const radio = form.querySelector('input[name="bkType"][value="' + (bk >= 0 && bk <= 3 ? bk : 0) + '"]');
    if (radio) radio.checked = true;
    form.elements.bkColor.value = colorToInput(api.setting("bkColor"));
    document.getElementById("picture-name").textContent = pictureName(api.picturePath());
  }

  function showState() {
    statusLine.textContent = api.engineState() === 2 ? text("PageBadPicture") : "";
  }

  // Applied at once: the record takes the change, is stored, and the water starts again with it.
  function apply() {
    api.apply();
    running = true;
    paint();
    schedule();
    showState();
  }

  form.addEventListener("change", function (ev) {
    const el = ev.target;
    if (!el.name) return;
    if (LISTS.includes(el.name)) api.setSetting(el.name, parseInt(el.value, 10) || 0);
    else if (FLAGS.includes(el.name)) api.setSetting(el.name, el.checked ? 1 : 0);
    else if (el.name === "bkType") api.setSetting("bkType", parseInt(el.value, 10) || 0);
    else if (el.name === "bkColor") {
      api.setSetting("bkColor", inputToColor(el.value));
      api.setSetting("bkType", 3);
    } else return;
    apply();
    showSettings();
  });
  form.addEventListener("submit", function (ev) { ev.preventDefault(); });

  // ---- The user's picture -------------------------------------------------------------
  // A name the file system and the settings can hold: no folders, no odd characters, short.
  function safeName(name) {
    const clean = String(name).replace(/[^A-Za-z0-9._-]+/g, "_").replace(/^\.+/, "");
    return (clean || "picture").slice(-100);
  }

  function toBase64(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(s);
  }
  function fromBase64(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  function writePicture(path, bytes) {
    try { M.FS.mkdir(PICTURE_DIR); } catch (e) { /* already there */ }
    M.FS.writeFile(path, bytes);
  }

  // Puts the picture kept from an earlier visit back where the settings look for it.
  function restorePicture() {
    let kept = null;
    try { kept = JSON.parse(localStorage.getItem(PICTURE_KEY) || "null"); } catch (e) { kept = null; }
    if (!kept || typeof kept.path !== "string" || typeof kept.data !== "string") return;
    if (!kept.path.startsWith(PICTURE_DIR + "/") || kept.path.includes("..")) return;
    try { writePicture(kept.path, fromBase64(kept.data)); } catch (e) { /* damaged: not restored */ }
  }

  function usePicture(file) {
    if (!file) return;
    const reader = new FileReader();
    reader.onload = function () {
      const bytes = new Uint8Array(reader.result);
      const path = PICTURE_DIR + "/" + safeName(file.name);
      writePicture(path, bytes);
      api.setPicturePath(path);
      api.setSetting("bkType", 2);
      apply();
      showSettings();
      let kept = false;
      try {
        localStorage.setItem(PICTURE_KEY, JSON.stringify({ path: path, data: toBase64(bytes) }));
        kept = true;
      } catch (e) {
        try { localStorage.removeItem(PICTURE_KEY); } catch (e2) { /* no storage */ }
      }
      if (!kept && api.engineState() !== 2) statusLine.textContent = text("PageTooBig");
    };
    reader.readAsArrayBuffer(file);
  }

  const fileInput = document.getElementById("picture-file");
  document.getElementById("choose-picture").addEventListener("click", function () { fileInput.click(); });
  fileInput.addEventListener("change", function () {
    usePicture(fileInput.files && fileInput.files[0]);
    fileInput.value = "";
  });
  document.addEventListener("dragover", function (ev) {
    if (mode !== "page") return;
    ev.preventDefault();
    ev.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", function (ev) {
    if (mode !== "page") return;
    ev.preventDefault();
    const files = ev.dataTransfer && ev.dataTransfer.files;
    if (files && files.length) usePicture(files[0]);
  });

  // ---- Panel, full screen, modes ------------------------------------------------------
  openButton.addEventListener("click", function () { panel.hidden = false; openButton.hidden = true; });
  document.getElementById("close-panel").addEventListener("click", function () {
    panel.hidden = true;
    openButton.hidden = false;
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else document.documentElement.requestFullscreen().catch(function () {});
  }

  // Saver mode: any key or button ends the run at once; the mouse only once the run has
  // settled, and only when it moves away from where it was then.
  let settledAt = null;
  let settleTimer = 0;
  function endSaver() {
    if (!running) return;
    running = false;
    if (rafId) cancelAnimationFrame(rafId);
    rafId = 0;
    clearTimeout(settleTimer);
    api.save();
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    startScreen.hidden = false;
  }
  let lastMouse = null;
  function startSaverRules() {
    settledAt = null;
    settleTimer = setTimeout(function () { settledAt = lastMouse || "unknown"; }, api.settleMs());
  }
  if (mode === "saver") {
    window.addEventListener("keydown", function () { endSaver(); }, true);
    window.addEventListener("pointerdown", function () { endSaver(); }, true);
    window.addEventListener("mousemove", function (ev) {
      const here = [ev.screenX, ev.screenY];
      if (settledAt === null) { lastMouse = here; return; }
      if (settledAt === "unknown") { settledAt = here; return; }
      if (here[0] !== settledAt[0] || here[1] !== settledAt[1]) endSaver();
    }, true);
    document.getElementById("start-again").addEventListener("click", function (ev) {
      ev.stopPropagation();
      startScreen.hidden = true;
      api.resume();
      running = true;
      startSaverRules();
      document.documentElement.requestFullscreen().catch(function () {});
      schedule();
    });
    document.getElementById("start-again").addEventListener("pointerdown", function (ev) { ev.stopPropagation(); }, true);
  } else if (mode === "page") {
    canvas.addEventListener("pointerdown", function (ev) {
      canvas.setPointerCapture(ev.pointerId);
      touchWater(ev);
    });
    canvas.addEventListener("pointermove", function (ev) { if (ev.buttons) touchWater(ev); });
    window.addEventListener("keydown", function (ev) {
      const t = ev.target;
      if (t && (t.tagName === "INPUT" || t.tagName === "SELECT")) return;
      if ((ev.key === "f" || ev.key === "F") && !ev.ctrlKey && !ev.metaKey && !ev.altKey) toggleFullScreen();
    });
  }

  window.addEventListener("resize", fit);

  // ---- Start --------------------------------------------------------------------------
  createWavelle().then(function (module) {
    M = module;
    api = {
      start: M.cwrap("wavelle_start", "number", []),
      tick: M.cwrap("wavelle_tick", "number", []),
      resume: M.cwrap("wavelle_resume", null, []),
      pixels: M.cwrap("wavelle_pixels", "number", []),
      width: M.cwrap("wavelle_width", "number", []),
      height: M.cwrap("wavelle_height", "number", []),
      frameCount: M.cwrap("wavelle_frame_count", "number", []),
      settleMs: M.cwrap("wavelle_settle_ms", "number", []),
      touch: M.cwrap("wavelle_touch", null, ["number", "number"]),
      setting: M.cwrap("wavelle_setting", "number", ["string"]),
      settingMax: M.cwrap("wavelle_setting_max", "number", ["string"]),
      setSetting: M.cwrap("wavelle_set_setting", "number", ["string", "number"]),
      picturePath: M.cwrap("wavelle_picture_path", "string", []),
      setPicturePath: M.cwrap("wavelle_set_picture_path", null, ["string"]),
      apply: M.cwrap("wavelle_apply", "number", []),
      save: M.cwrap("wavelle_save", null, []),
      engineState: M.cwrap("wavelle_engine_state", "number", []),
      height_: M.cwrap("wavelle_test_height", "number", ["number", "number"]),
      snapshot: M.cwrap("wavelle_test_snapshot", "number", ["string", "number", "number"]),
      seed: M.cwrap("wavelle_test_seed", null, ["number"]),
    };
    width = api.width();
    height = api.height();
    canvas.width = width;
    canvas.height = height;
    const webgl = presentation === "webgl" && makeWebglPresenter();
    present = webgl || make2dPresenter();
    window.wavelle.presentation = webgl ? "webgl" : "2d";
    fit();
    restorePicture();
    if (params.has("seed")) api.seed(parseInt(params.get("seed"), 10) >>> 0);
    if (api.start() !== 0) return;
    buildLists();
    running = true;
    paint();
    showSettings();
    showState();
    if (mode === "page") openButton.hidden = false;
    if (mode === "saver") {
      startSaverRules();
      document.documentElement.requestFullscreen().catch(function () {});
    }
    schedule();
  });

  // For the page's tests and for anyone curious: the module's own view of the water.
  window.wavelle = {
    mode: mode,
    presentation: presentation,
    stats: stats,
    settleMs: function () { return api.settleMs(); },
    running: function () { return running; },
    height: function (x, y) { return api.height_(x, y); },
    frameCount: function () { return api.frameCount(); },
    engineState: function () { return api.engineState(); },
    setting: function (name) { return api.setting(name); },
    usePicture: function (name, bytes) { usePicture(new File([bytes], name)); },
    snapshot: function (frames, seed) {
      const path = "/snapshot.bmp";
      if (api.snapshot(path, frames, seed) !== 0) return null;
      paint();
      return M.FS.readFile(path);
    },
    frame: function () {
      const ptr = api.pixels();
      return M.HEAPU8.slice(ptr, ptr + width * height * 4);
    },
  };
})();
