// The game suggestion list under the (hidden) game search box.
#include "VEXRazeInfoFacebook.h"

#include "VEXFacebookGameLineEdit.h"
#include "VEXLoadingComboxItemData.h"

#include <VEXPlatformFacebook.h>

#include <liblog.h>
#include <vex-async.h>

#include <QListWidget>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>

#include <algorithm>

namespace {

constexpr int kGameRowHeight = 40;

} // namespace

// Puts the list right under the edit, in global coordinates and at the same width. Height is
// capped at five rows: 3 rows give 3 * 40 + 4 = 124 px, 9 rows give 204 px.
void VEXRazeInfoFacebook::placeGameList(int rows)
{
    const QPoint at = m_gameLineEdit->mapToGlobal(QPoint(0, m_gameLineEdit->height()));
    m_gameList->move(at);
    m_gameList->resize(m_gameLineEdit->width(), std::min(rows, 5) * kGameRowHeight + 4);
}

void VEXRazeInfoFacebook::searchGameKeyword(const QString &keyword)
{
    VEX_UI_STEP("VEXRazeInfoFacebook", "Facebook liveinfo search game tag", "Click");
    // Until the answer arrives the list keeps the size of its former rows, because it is placed
    // before it is cleared.
    placeGameList(m_gameList->count());
    setupGameListCornerRadius();
    m_gameList->show();
    m_gameList->clear();
    const QPointer<VEXRazeInfoFacebook> self(this);
    m_platform->getGameTagListByKeyword(
        [self](const VEXErrorHandler::RetData &result) {
            // The dialog may be gone when the answer comes, so the pointer is checked before
            // anything else.
            if (!self)
                return;
            if (result.vexilCode == VEXErrorHandler::SUCCESS) {
                self->gameTagListRequestSuccess();
                // Filling the list has resized it, so the corner mask must be cut anew.
                self->setupGameListCornerRadius();
            } else {
                self->handleRequestFunctionType(result);
            }
        },
        keyword);
}

void VEXRazeInfoFacebook::gameTagListRequestSuccess()
{
    m_gameList->clear();
    const QStringList names = m_platform->getItemNameList(FacebookGameItemType);
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(names.at(i));
        // The index is the position in the platform's name list, so it is valid only as long as
        // that list is unchanged.
        item->setData(Qt::UserRole, QVariant::fromValue(VEXLoadingComboxItemData{i, names.at(i)}));
        item->setSizeHint(QSize(0, kGameRowHeight));
        m_gameList->addItem(item);
    }
    if (names.isEmpty()) {
        const QString empty = vex_facebook_text("facebook.liveinfo.game.empty.list");
        auto *item = new QListWidgetItem(empty);
        // Enabled but not selectable: the hint can't become a choice, and its guide type tells it
        // from a game.
        item->setFlags(Qt::ItemIsEnabled);
        item->setData(Qt::UserRole, QVariant::fromValue(VEXLoadingComboxItemData{0, empty, VEXLoadingComboxItemGuide}));
        item->setSizeHint(QSize(0, kGameRowHeight));
        m_gameList->addItem(item);
    }
    placeGameList(m_gameList->count());
    // Only an exact match with the typed text is preselected.
    const int current = names.indexOf(m_gameLineEdit->text());
    if (current >= 0)
        m_gameList->setCurrentRow(current);
}

// Shows the rows of the last search again without asking the platform.
void VEXRazeInfoFacebook::showSearchGameList()
{
    for (int i = 0; i < m_gameList->count(); ++i)
        m_gameList->item(i)->setSizeHint(QSize(0, kGameRowHeight));
    placeGameList(m_gameList->count());
    setupGameListCornerRadius();
    m_gameList->show();
}

void VEXRazeInfoFacebook::hideSearchGameList()
{
    // Hidden before the focus is dropped, so onFocusChanged finds the list invisible and does not
    // call back into this method.
    m_gameList->hide();
    m_gameLineEdit->clearFocus();
}

void VEXRazeInfoFacebook::setupGameListCornerRadius()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(m_gameList->rect()), 3, 3);
    m_gameList->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Focus anywhere but in the edit, null included, closes the list. Focus in the edit reopens it
// only if there is text. The validity checks come first because a focus change can arrive while
// these widgets are being destroyed.
void VEXRazeInfoFacebook::onFocusChanged(QWidget *now)
{
    if (!vex_object_is_valid(this) || !vex_object_is_valid(m_gameList) || !vex_object_is_valid(m_gameLineEdit))
        return;
    if (now != m_gameLineEdit) {
        if (m_gameList->isVisible())
            hideSearchGameList();
        return;
    }
    if (m_gameList->isHidden() && !m_gameLineEdit->text().isEmpty())
        showSearchGameList();
}
