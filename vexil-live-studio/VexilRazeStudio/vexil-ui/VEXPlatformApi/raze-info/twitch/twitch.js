// Runs in Twitch's stream manager page inside the live-information dialog:
// hides the page's own buttons, reports the page's state to the program and
// presses the page's save button when the program asks.
(function () {
    if (window.vexTwitchBound)
        return;
    window.vexTwitchBound = true;

    var SAVE_COLOURS = ['rgb(119, 44, 232)', 'rgb(145, 71, 255)'];
    var SUCCESS_COLOUR = 'rgb(0, 245, 147)';
    var ERROR_COLOUR = 'rgb(255, 130, 128)';

    function sendToCpp(message) {
        if (window.vexilBrowser)
            window.vexilBrowser.send('twitch', JSON.stringify({ data: message }));
    }

    function buttons() {
        return document.querySelector('.edit-stream-info-buttons');
    }

    function firstButton() {
        var container = buttons();
        return container ? container.querySelector('button') : null;
    }

    function background(element) {
        return element ? window.getComputedStyle(element).backgroundColor : '';
    }

    function isSaveColour(element) {
        return SAVE_COLOURS.indexOf(background(element)) >= 0;
    }

    // The script starts before the document has elements: the style waits for them.
    function addStyle() {
        var target = document.head || document.documentElement;
        if (!target) {
            document.addEventListener('DOMContentLoaded', addStyle, { once: true });
            return;
        }
        var style = document.createElement('style');
        style.textContent = '.edit-broadcast-scrollable { max-height: 100vh !important; }' +
            '.edit-stream-info-buttons { display: none !important; }' +
            '.edit-stream-info-popout { background: #272727 !important; }';
        target.appendChild(style);
    }

    function watchSaves() {
        var list = document.querySelector('.snackbar-list__items');
        if (!list)
            return;
        new MutationObserver(function () {
            var snackbar = list.querySelector('.tw-snackbar');
            if (snackbar)
                sendToCpp(background(snackbar) === SUCCESS_COLOUR ? 'saveSuccess' : 'saveFailed');
        }).observe(list, { childList: true, subtree: true });
    }

    function watchClicks() {
        buttons().addEventListener('click', function () {
            if (!isSaveColour(firstButton()))
                return;
            sendToCpp('clickStart');
            var timer = window.setInterval(function () {
                if (isSaveColour(firstButton())) {
                    window.clearInterval(timer);
                    sendToCpp('clickEnd');
                }
            }, 100);
        }, true);
    }

    // The message of a form group: the last child of the last child of its grandparent.
    function messageColour(id) {
        var group = document.getElementById(id) || document.querySelector('.' + id);
        var grandparent = group && group.parentElement ? group.parentElement.parentElement : null;
        var last = grandparent ? grandparent.lastElementChild : null;
        var message = last ? last.lastElementChild : null;
        return !!message && window.getComputedStyle(message).color === ERROR_COLOUR;
    }

    function checkInput() {
        if (messageColour('edit-broadcast-title-formgroup') && messageColour('edit-broadcast-go-live-formgroup')) {
            window.location.reload();
            return;
        }
        sendToCpp(document.getElementById('edit-broadcast-title-formgroup-error') ? 'isErrorInput' : 'isSuccessInput');
    }

    window.addEventListener('clickSave', function () {
        var save = firstButton();
        if (save)
            save.click();
    });

    addStyle();
    var binding = window.setInterval(function () {
        if (!firstButton())
            return;
        window.clearInterval(binding);
        watchSaves();
        watchClicks();
        sendToCpp('pageShow');
    }, 600);
    window.setInterval(checkInput, 1000);
})();
