(function () {
    function addStyle(css) {
        var style = document.createElement('style');
        style.type = 'text/css';
        if (style.styleSheet) {
            style.styleSheet.cssText = css;
        } else {
            style.appendChild(document.createTextNode(css));
        }
        document.getElementsByTagName('head')[0].appendChild(style);
    }
    addStyle('::-webkit-scrollbar-track-piece{border-radius:0}' +
             '::-webkit-scrollbar{width:10px;height:6px;background-color:#272727}' +
             '::-webkit-scrollbar-thumb:vertical{width:6px;height:50px;border:2px solid #272727;background-color:#444;border-radius:5px}' +
             '.wrap{font-size:14px;font-family:Malgun Gothic, Dotum, Gulim;background-color:#1e1e1e;color:#bababa}' +
             'h1{font-size:14px}');
})();
