// On YouTube's chat page: a log-in button for a viewer who is signed out,
// leading back to the chat address.
(function () {
    'use strict';
    function addButton() {
        if (document.getElementById('vexil-login-btn') || !document.body)
            return;
        if (!document.querySelector('yt-live-chat-message-input-renderer [href*="ServiceLogin"], #sign-in, a[href*="accounts"]'))
            return;
        var button = document.createElement('a');
        button.id = 'vexil-login-btn';
        button.textContent = '%%LOGIN_BTN%%';
        // The chat address comes percent-encoded twice.
        button.href = decodeURIComponent(decodeURIComponent('<-redirect-url->'));
        button.style.cssText = 'display:block;margin:8px;padding:8px;text-align:center;background:#065fd4;color:#fff;';
        document.body.appendChild(button);
    }
    document.addEventListener('DOMContentLoaded', addButton);
    setTimeout(addButton, 1500);
})();
