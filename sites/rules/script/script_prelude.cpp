#include "sites/rules/script/script_prelude.h"

namespace vazoz::rules {

std::string_view ScriptPrelude() {
    // Everything a script may call is in ProvidesHelper's list (a test holds them equal); what
    // the reader offers and we do not (a web view, a browser, files, logins) throws 不支持.
    static constexpr std::string_view kPrelude = R"JS(
(function (g) {
  'use strict';
  const host = g.__host;
  delete g.__host;
  // What the evaluations' entry and exit need, kept from before any script of the source runs:
  // a script that replaces JSON or Object in its global breaks only what it calls itself.
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const assign = Object.assign;
  const toText = String;
  const text = (v) => v === undefined || v === null ? '' :
      typeof v === 'object' ? JSON.stringify(v) : String(v);
  const call = (name, ...args) => host(name, ...args.map(text));
  const refuse = (what) => () => { throw new Error('不支持：' + what); };
  const response = (answer) => {
    const r = JSON.parse(answer);
    const header = (name) => {
      const wanted = String(name).toLowerCase() + ':';
      for (const line of r.headers.split(/\r?\n/)) {
        if (line.toLowerCase().startsWith(wanted)) return line.substring(wanted.length).trim();
      }
      return null;
    };
    return {
      body: () => r.body, code: () => r.code, statusCode: () => r.code, url: () => r.url,
      header, headers: () => r.headers, toString: () => r.body,
      raw: () => ({ request: () => ({ url: () => r.url }), code: () => r.code }),
    };
  };
  const fetch = (method, url, body, headers) => response(call('fetch', method, url, body, headers));
  const cipher = (op, transformation, key, iv, data, inForm, outForm) =>
      call('cipher', op, transformation, key, iv, data, inForm, outForm);
  const aes = (name) => (name.indexOf('/') < 0 ? 'AES/ECB/PKCS5Padding' : name);
  const des = (name) => (name.indexOf('/') < 0 ? 'DES/ECB/PKCS5Padding' : name);
  const element = (html) => ({
    html: () => html, outerHtml: () => html, toString: () => html, toJSON: () => html,
    text: () => call('rules', 'string', '@css:body@text', html, '1'),
    attr: (name) => call('rules', 'string', '@css:*@' + name, html, '1'),
    select: (css) => elements(JSON.parse(call('rules', 'elements', '@css:' + css, html, '1'))),
  });
  const elements = (list) => {
    const items = list.map(element);
    items.size = () => items.length;
    items.get = (i) => items[i];
    items.first = () => items[0] || null;
    items.text = () => items.map((e) => e.text()).join(' ');
    items.toArray = () => items.slice();
    return items;
  };
  const list = (values) => {
    values.size = () => values.length;
    values.get = (i) => values[i];
    values.toArray = () => values.slice();
    return values;
  };
  const rule = (ask, r, content) =>
      call('rules', ask, r, content, content === undefined || content === null ? '0' : '1');
  const log = (m) => { call('log', m); return m; };
  const java = {
    put: (k, v) => { call('put', k, v); return v; },
    // java.get(key) reads a variable; java.get(url, headers) asks the site.
    get: (k, headers) => (headers === undefined ? call('get', k) : fetch('GET', k, '', headers)),
    log, logType: (v) => log(typeof v), toast: (m) => { log(m); }, longToast: (m) => { log(m); },
    md5Encode: (s) => call('md5', s),
    md5Encode16: (s) => call('md5', s).substring(8, 24),
    base64Encode: (s) => call('base64Encode', s),
    base64Decode: (s) => call('base64Decode', s),
    base64DecodeToByteArray: (s) => JSON.parse(call('base64DecodeToBytes', s)),
    hexDecodeToString: (s) => call('hexDecode', s),
    hexEncodeToString: (s) => call('hexEncode', s),
    encodeURI: (s, charset) => call('encodeURI', s, charset),
    timeFormat: (t) => call('timeFormat', t, 'yyyy/MM/dd HH:mm', ''),
    timeFormatUTC: (t, format, hours) => call('timeFormat', t, format, hours === undefined ? 0 : hours),
    toNumChapter: (s) => (s === undefined || s === null ? s : call('toNumChapter', s)),
    t2s: (s) => call('t2s', s), s2t: (s) => call('s2t', s),
    utf8ToGbk: (s) => text(s),
    digestHex: (data, algorithm) => call('digest', data, algorithm, 'hex'),
    digestBase64Str: (data, algorithm) => call('digest', data, algorithm, 'base64'),
    randomUUID: () => call('uuid'),
    // A device's identity and a web view's agent: the same fixed texts for every source.
    androidId: () => '0000000000000000',
    getWebViewUA: () => 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) ' +
        'Chrome/120.0 Safari/537.36',
    toURL: (href) => {
      const m = /^([a-zA-Z][\w+.-]*:)\/\/([^/?#]*)([^?#]*)(\?[^#]*)?/.exec(text(href)) || [];
      const searchParams = {};
      for (const pair of (m[4] || '').substring(1).split('&')) {
        const at = pair.indexOf('=');
        if (pair) searchParams[at < 0 ? pair : pair.substring(0, at)] = at < 0 ? '' : pair.substring(at + 1);
      }
      return { href: text(href), protocol: m[1] || '', host: m[2] || '', origin: (m[1] || '') + '//' + (m[2] || ''),
               pathname: m[3] || '', search: m[4] || '', searchParams };
    },
    HMacHex: (data, algorithm, key) => call('hmac', data, algorithm, key, 'hex'),
    HMacBase64: (data, algorithm, key) => call('hmac', data, algorithm, key, 'base64'),
    aesDecodeToString: (s, key, t, iv) => cipher('decrypt', aes(t), key, iv, s, 'raw', 'raw'),
    aesBase64DecodeToString: (s, key, t, iv) => cipher('decrypt', aes(t), key, iv, s, 'base64', 'raw'),
    aesEncodeToString: (s, key, t, iv) => cipher('encrypt', aes(t), key, iv, s, 'raw', 'raw'),
    aesEncodeToBase64String: (s, key, t, iv) => cipher('encrypt', aes(t), key, iv, s, 'raw', 'base64'),
    desDecodeToString: (s, key, t, iv) => cipher('decrypt', des(t), key, iv, s, 'raw', 'raw'),
    desBase64DecodeToString: (s, key, t, iv) => cipher('decrypt', des(t), key, iv, s, 'base64', 'raw'),
    desEncodeToString: (s, key, t, iv) => cipher('encrypt', des(t), key, iv, s, 'raw', 'raw'),
    desEncodeToBase64String: (s, key, t, iv) => cipher('encrypt', des(t), key, iv, s, 'raw', 'base64'),
    createSymmetricCrypto: (t, key, iv) => {
      const run = (op, data, inForm, outForm) => cipher(op, t, key, iv, data, inForm, outForm);
      return {
        decrypt: (d) => JSON.parse(run('decrypt', d, 'auto', 'bytes')),
        decryptStr: (d) => run('decrypt', d, 'auto', 'raw'),
        encrypt: (d) => JSON.parse(run('encrypt', d, 'raw', 'bytes')),
        encryptBase64: (d) => run('encrypt', d, 'raw', 'base64'),
        encryptHex: (d) => run('encrypt', d, 'raw', 'hex'),
      };
    },
    ajax: (url) => fetch('GET', Array.isArray(url) ? url[0] : url, '', '').body(),
    ajaxAll: (urls) => Array.from(urls, (u) => fetch('GET', u, '', '')),
    connect: (url, headers) => fetch('GET', url, '', headers),
    post: (url, body, headers) => fetch('POST', url, body, headers),
    head: (url, headers) => fetch('HEAD', url, '', headers),
    getString: (r, content) => rule('string', r, content),
    getStringList: (r, content) => list(JSON.parse(rule('strings', r, content))),
    getElement: (r, content) => elements(JSON.parse(rule('elements', r, content)))[0] || null,
    getElements: (r, content) => elements(JSON.parse(rule('elements', r, content))),
    setContent: (content) => { call('setContent', content); },
    getCookie: (url, key) => {
      const jar = call('getCookie', url);
      if (key === undefined) return jar;
      for (const part of jar.split(';')) {
        const at = part.indexOf('=');
        if (at > 0 && part.substring(0, at).trim() === String(key)) return part.substring(at + 1).trim();
      }
      return '';
    },
  };
  for (const name of ['webView', 'webViewGetSource', 'webViewGetOverrideUrl', 'startBrowser',
                      'startBrowserAwait', 'getVerificationCode', 'downloadFile', 'readFile',
                      'readTxtFile', 'deleteFile', 'unzipFile', 'un7zFile', 'unrarFile',
                      'unArchiveFile', 'getZipStringContent', 'getZipByteArrayContent',
                      'importScript', 'cacheFile', 'getFile', 'openUrl', 'queryTTF', 'replaceFont']) {
    java[name] = refuse('java.' + name);
  }
  const variables = { getVariable: (k) => call('get', k), putVariable: (k, v) => { call('put', k, v); } };
  g.java = java;
  g.cookie = {
    getCookie: (url) => java.getCookie(url), getKey: (url, key) => java.getCookie(url, key),
    setCookie: (url, c) => { call('setCookie', url, c); },
    replaceCookie: (url, c) => { call('setCookie', url, c); },
    removeCookie: (url) => { call('removeCookie', url); },
  };
  g.cache = {
    get: (k) => call('cacheGet', k), put: (k, v) => { call('cachePut', k, v); },
    getFromMemory: (k) => call('cacheGet', k), putMemory: (k, v) => { call('cachePut', k, v); },
    delete: (k) => { call('cacheDelete', k); }, deleteMemory: (k) => { call('cacheDelete', k); },
  };
  g.source = {
    getKey: () => g.source.bookSourceUrl,
    getVariable: () => call('sourceVariable'),
    setVariable: (v) => { call('setSourceVariable', v); },
    put: java.put, get: java.get,
    getLoginInfo: refuse('source.getLoginInfo'), getLoginInfoMap: refuse('source.getLoginInfoMap'),
    putLoginInfo: refuse('source.putLoginInfo'), login: refuse('source.login'),
  };
  g.book = Object.assign({}, variables);
  g.chapter = Object.assign({}, variables);
  g.__enter = (json) => {
    const v = parse(json);
    g.result = v.result;
    g.baseUrl = v.baseUrl;
    g.key = v.key;
    g.page = v.page;
    g.title = v.title;
    g.src = v.src;
    g.nextChapterUrl = v.nextChapterUrl;
    g.source.bookSourceUrl = v.sourceUrl;
    g.source.bookSourceName = v.sourceName;
    assign(g.book, v.book);
    assign(g.chapter, v.chapter);
  };
  g.__leave = (value) => {
    if (value === undefined || value === null) return ['null', ''];
    if (typeof value === 'object') return ['json', toText(stringify(value))];
    return ['text', toText(value)];
  };
})(globalThis);
)JS";
    return kPrelude;
}

}  // namespace vazoz::rules
