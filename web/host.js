// The page as the game's host application (with ?host=dev): the object the engine's bridge
// calls as a phone's host, answering from host.json beside the page, with rewarded videos and
// interstitials shown as overlays of the page. Its messages go back to the game through
// Module.pondroHostMessage(node, method, text), which the engine sets when it takes the host.
'use strict';

(function () {
  const HOST_CLASS = 'com.util.JsUtil';
  const VIDEO_ANSWER = 2200;
  const BANNER_SHOW = 2102;
  const BANNER_HIDE = 2103;
  const RATE = 1201;
  const FAILURE_SECONDS = 1; // how long "failed to load" shows

  // The host's methods with the kinds of their arguments.
  const METHODS = {
    getStringValue: ['text'],
    getValue2: ['text'],
    getBooleanValue: ['text'],
    getIngterValue: ['text'],
    getHeader: [],
    callAndroid: ['int'],
    callPay: ['int'],
    showPauseAd: ['bool', 'float'],
    showResultAd: ['bool', 'float'],
    showOtherSpotsAd: ['text'],
    gameEvent: ['text'],
    callLevel: ['text', 'int', 'int'],
    showNativeView: ['float'],
    closeNativeView: [],
    Vibrate: ['int'],
  };

  const isKind = {
    text: (v) => typeof v === 'string',
    int: (v) => Number.isInteger(v),
    float: (v) => typeof v === 'number',
    bool: (v) => typeof v === 'boolean',
  };

  function kindOf(value) {
    if (typeof value === 'string') return 'text';
    if (typeof value === 'boolean') return 'bool';
    if (typeof value === 'number') return Number.isInteger(value) ? 'int' : 'float';
    return 'nothing';
  }

  // The settings of host.json, as the desktop's development host reads its file; what is left
  // out takes the same defaults.
  function readSettings(json) {
    const video = json.rewardedVideo || {};
    const seconds = (value, fallback) =>
      typeof value === 'number' && value >= 0 && value <= 600 ? value : fallback;
    const outcome = ['success', 'failure', 'closed'].includes(video.outcome) ? video.outcome : 'success';
    return {
      values: json.values && typeof json.values === 'object' ? json.values : {},
      videoOutcome: outcome,
      videoSeconds: seconds(video.seconds, 3),
      interstitialSeconds: seconds(json.interstitialSeconds, 3),
      missingMethods: new Set(Array.isArray(json.missingMethods) ? json.missingMethods : []),
    };
  }

  // A full-screen layer over the canvas with a title, a countdown and a close button; taps on it
  // do not reach the game, as a phone's advert covers the game.
  function overlay(title, onClose) {
    const layer = document.createElement('div');
    layer.className = 'host-overlay';
    const heading = document.createElement('div');
    heading.className = 'host-title';
    heading.textContent = title;
    const countdown = document.createElement('div');
    countdown.className = 'host-countdown';
    const close = document.createElement('button');
    close.className = 'host-close';
    close.type = 'button';
    close.textContent = '×';
    close.setAttribute('aria-label', 'close');
    close.addEventListener('click', onClose);
    layer.append(heading, countdown, close);
    document.body.appendChild(layer);
    return { layer, heading, countdown };
  }

  class PageHost {
    constructor(settings) {
      this.settings = settings;
      this.videos = 0;
      this.video = null; // {number, layer, timer}
      this.interstitial = null;
      this.banner = null;
    }

    callStatic(className, method, args) {
      const kinds = METHODS[method];
      const matches =
        className === HOST_CLASS && kinds && kinds.length === args.length && kinds.every((k, i) => isKind[k](args[i]));
      if (!matches || this.settings.missingMethods.has(method)) {
        throw new Error(`${className} has no method ${method}(${args.map(kindOf).join(', ')})`);
      }
      if (method === 'getHeader') return this.value('getStringValue', 'header');
      if (method.startsWith('get')) return this.value(method, args[0]);
      switch (method) {
        case 'callAndroid':
          this.callAndroid(args[0]);
          break;
        case 'callPay':
          this.playVideo(++this.videos);
          break;
        case 'showPauseAd':
          this.showInterstitial('pause');
          break;
        case 'showResultAd':
          this.showInterstitial('result');
          break;
        case 'showOtherSpotsAd':
          this.showInterstitial(args[0]);
          break;
        case 'Vibrate':
          if (navigator.vibrate) navigator.vibrate(args[0]);
          console.debug(`host: vibrate ${args[0]} ms`);
          break;
        default:
          console.debug(`host: ${method}(${args.join(', ')})`); // tracking and the native advert view
      }
      return undefined;
    }

    // A value of host.json as the method reads it: a text, a boolean (a number reads as
    // anything but 0) or an integer (a boolean reads as 1 or 0, nothing as -1).
    value(method, key) {
      const stored = Object.prototype.hasOwnProperty.call(this.settings.values, key) ? this.settings.values[key] : null;
      if (method === 'getStringValue') return { kind: 'text', value: typeof stored === 'string' ? stored : '' };
      if (method === 'getBooleanValue') {
        if (typeof stored === 'boolean') return { kind: 'bool', value: stored };
        return { kind: 'bool', value: Number.isInteger(stored) ? stored !== 0 : false };
      }
      if (Number.isInteger(stored)) return { kind: 'int', value: stored };
      if (typeof stored === 'boolean') return { kind: 'int', value: stored ? 1 : 0 };
      return { kind: 'int', value: -1 };
    }

    callAndroid(actionCode) {
      if (actionCode === BANNER_SHOW || actionCode === BANNER_HIDE) {
        this.showBanner(actionCode === BANNER_SHOW);
      } else if (actionCode === RATE) {
        console.debug("host: the store's rating page would open");
      } else {
        console.debug(`host: action ${actionCode}`);
      }
    }

    playVideo(number) {
      if (this.video) this.endVideo(false, 'gives way to the next');
      const outcome = this.settings.videoOutcome;
      const failing = outcome === 'failure';
      const seconds =
        failing ? FAILURE_SECONDS : outcome === 'closed' ? this.settings.videoSeconds / 2 : this.settings.videoSeconds;
      const shown = overlay(failing ? '视频加载失败\nno video to show' : '激励视频\nrewarded video', () =>
        this.endVideo(false, 'closed'));
      const video = { number, layer: shown.layer, left: seconds };
      const tick = () => {
        shown.countdown.textContent = failing ? '' : String(Math.max(0, Math.ceil(video.left)));
        if (video.left <= 0) {
          this.endVideo(outcome === 'success', outcome === 'success' ? 'watched' : outcome);
          return;
        }
        video.left -= 0.25;
        video.timer = setTimeout(tick, 250);
      };
      this.video = video;
      tick();
    }

    endVideo(watched, how) {
      const video = this.video;
      if (!video) return;
      this.video = null;
      clearTimeout(video.timer);
      video.layer.remove();
      console.debug(`host: rewarded video ${video.number} ${how}`);
      const message = JSON.stringify({ code: VIDEO_ANSWER, flag: watched ? 1 : 0, action_id: video.number });
      if (typeof Module !== 'undefined' && Module.pondroHostMessage) {
        Module.pondroHostMessage('androidReceiverObj', 'ReceiverResult', message);
      }
    }

    showInterstitial(place) {
      this.closeInterstitial();
      const shown = overlay(`插屏广告\ninterstitial · ${place}`, () => this.closeInterstitial());
      const interstitial = { layer: shown.layer, left: this.settings.interstitialSeconds };
      const tick = () => {
        shown.countdown.textContent = `closes in ${Math.max(0, Math.ceil(interstitial.left))} s`;
        if (interstitial.left <= 0) return this.closeInterstitial();
        interstitial.left -= 0.25;
        interstitial.timer = setTimeout(tick, 250);
      };
      this.interstitial = interstitial;
      tick();
    }

    closeInterstitial() {
      if (!this.interstitial) return;
      clearTimeout(this.interstitial.timer);
      this.interstitial.layer.remove();
      this.interstitial = null;
    }

    showBanner(shown) {
      if (shown && !this.banner) {
        this.banner = document.createElement('div');
        this.banner.className = 'host-banner';
        this.banner.textContent = 'banner advert';
        document.body.appendChild(this.banner);
      } else if (!shown && this.banner) {
        this.banner.remove();
        this.banner = null;
      }
      console.debug(`host: banner ${shown ? 'shown' : 'hidden'}`);
    }
  }

  // The host, made from the file at `url`; a file that cannot be read is said in the console
  // and the host then answers every read without a value, as the desktop's does.
  async function load(url) {
    let json = {};
    try {
      const answer = await fetch(url, { cache: 'no-cache' });
      if (!answer.ok) throw new Error(`HTTP ${answer.status}`);
      json = await answer.json();
    } catch (error) {
      console.warn(`pondro: the host's settings ${url} could not be read (${error.message}); every value reads empty`);
    }
    return new PageHost(readSettings(json));
  }

  window.PondroHost = { load };
})();
