// The product's chat pages: messages of the live platforms in one list, a
// line to write to them, and the program's events ("vexil_events").
(function () {
    'use strict';
    var query = new URLSearchParams(location.search);
    var state = { platforms: [], scale: 1, tab: '', lastMenu: null };

    window.sendToVexil = window.sendToVexil || function (text) {
        if (window.vexilBrowser)
            window.vexilBrowser.send(text);
    };

    function request(type, data) {
        window.sendToVexil(JSON.stringify({ type: type, data: data || {} }));
    }

    function element(tag, className, text) {
        var node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    function addMessage(platform, name, message) {
        var list = document.getElementById('messages');
        var row = element('div', 'message');
        row.appendChild(element('span', 'platform', platform));
        row.appendChild(element('span', 'name', name));
        row.appendChild(element('span', 'text', message));
        row.addEventListener('contextmenu', function (event) {
            event.preventDefault();
            window.vexilBrowser && window.vexilBrowser.send('menu_show', JSON.stringify([
                { id: 'copy', label: 'Copy', enable: true, text: message },
                { id: 'hide', label: 'Hide message', enable: true },
                { id: 'ban', label: 'Ban user' }
            ]));
        });
        list.appendChild(row);
        list.scrollTop = list.scrollHeight;
        var empty = document.getElementById('empty');
        if (empty)
            empty.style.display = 'none';
    }

    function applyScale(scale) {
        state.scale = scale;
        document.documentElement.style.setProperty('--chat-scale', String(scale));
        document.body.dataset.scale = String(scale);
    }

    function onEvent(event) {
        var detail = event.detail || {};
        var data = detail.data || {};
        switch (detail.type) {
        case 'scale':
            applyScale(Number(data.scaleSize) || 1);
            break;
        case 'init':
            state.platforms = (data.platforms || []).map(function (p) { return p.platform || ''; });
            document.getElementById('status').textContent = state.platforms.join(', ');
            break;
        case 'showTab':
            state.tab = data.platform || '';
            break;
        case 'broadcast':
            addMessage(data.platform || '', data.name || '', data.message || '');
            break;
        default:
            break;
        }
    }

    function send() {
        var input = document.getElementById('input');
        var text = input.value.trim();
        if (!text)
            return;
        var platform = query.get('platform') || '';
        request('send', { message: text, platform: platform === 'ALL' ? '' : platform });
        addMessage(platform || 'ALL', 'me', text);
        input.value = '';
    }

    window.vexilChat = { state: state, send: send, addMessage: addMessage };
    window.addEventListener('vexil_events', onEvent);
    window.addEventListener('menu_handle', function (event) {
        state.lastMenu = (event.detail && event.detail.data) || null;
    });
    document.addEventListener('DOMContentLoaded', function () {
        document.getElementById('title').textContent = document.body.dataset.title || 'Chat';
        document.getElementById('send').addEventListener('click', send);
        document.getElementById('input').addEventListener('keydown', function (event) {
            if (event.key === 'Enter')
                send();
        });
        document.addEventListener('click', function (event) {
            var link = event.target.closest && event.target.closest('a[href]');
            if (!link)
                return;
            event.preventDefault();
            window.vexilBrowser && window.vexilBrowser.send('open_browser', link.href);
        });
        request('chatPageLoaded');
    });
})();
