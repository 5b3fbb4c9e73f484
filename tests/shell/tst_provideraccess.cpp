/*
 * Tests ProviderAccessEditor, the dialog that edits a provider's account label and panel address,
 * and ProviderPortalLink, the clickable link that opens that panel. init gives every slot a fresh
 * temporary library and installs a scripted message dialog that records alerts, and cleanup
 * uninstalls it. Editors and links are built on the library's store and saves go through it. That
 * is why a link built before a save reflects the stored profile afterwards, and why two editors
 * opened on one profile can conflict. Where no browser answers, the link reports through
 * MessageDialog, whose alerts the scripted dialog captures.
 */
#include "DesktopUrlHandler.h"
#include "StoreWrites.h"
#include "TempLibrary.h"
#include "TextFit.h"
#include "shell/MessageDialog.h"
#include "shell/ProviderAccessEditor.h"
#include "shell/ProviderPortalLink.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestProviderAccess : public QObject {
    Q_OBJECT
private slots:
    // The library is re-created for each slot, so profiles one test stores never reach another.
    // The recorded alerts are reset before the recorder is installed again.
    void init()
    {
        m_library.emplace();
        m_alerts = ScriptedMessageDialog();
        MessageDialog::install(&m_alerts);
    }
    // Pairs with the install in init, so the scripted dialog is installed only while a slot runs.
    void cleanup() { MessageDialog::install(nullptr); }

    // With no stored profile, the address field is prefilled with an https suggestion even when
    // the provider name is given in upper case. A stored profile without an address shows an empty
    // field rather than the suggestion, and its account label is shown as stored.
    void initialAddress()
    {
        ProviderAccessEditor fresh(m_library->store, QStringLiteral("PORKBUN"), std::nullopt);
        const auto* address = fresh.findChild<QLineEdit*>(QStringLiteral("address"));
        QVERIFY(address->text().startsWith(QStringLiteral("https://")));
        // Shown from its beginning where the field is narrower than the address.
        QCOMPARE(address->cursorPosition(), 0);
        ProviderAccessEditor stored(
            m_library->store, QStringLiteral("Porkbun"),
            ProviderAccess{QStringLiteral("Porkbun"), QStringLiteral("estúdio"), std::nullopt});
        QCOMPARE(stored.findChild<QLineEdit*>(QStringLiteral("address"))->text(), QString());
        QCOMPARE(stored.findChild<QLineEdit*>(QStringLiteral("account"))->text(), QStringLiteral("estúdio"));
    }

    // The stored account and address, longer than their fields, show their start once the sheet is painted,
    // also when entered with Tab, which selects the whole text for the next key to replace.
    void longTextsShowTheirStart_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("entered");
        for (const char* field : {"account", "address"}) {
            QTest::addRow("%s", field) << field << false;
            QTest::addRow("%s, entered with Tab", field) << field << true;
        }
    }
    void longTextsShowTheirStart()
    {
        QFETCH(QString, field);
        QFETCH(bool, entered);
        const ProviderAccess profile{
            TextFit::longProvider, QStringLiteral("conta-principal-da-empresa@provedor-regional.com.br"),
            ProviderAccess::parseURL(
                QStringLiteral("https://painel.provedor-regional.com.br/clientes/area-do-cliente/dominios"))};
        ProviderAccessEditor editor(m_library->store, TextFit::longProvider, profile);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto* shown = editor.findChild<QLineEdit*>(field);
        QCOMPARE(shown->text(), field == "account" ? profile.accountLabel : profile.portalURL->text);
        // Focus is first moved to the editor, so the field then gains focus by Tab as a real
        // change. That is what selects its whole text.
        if (entered) {
            editor.setFocus();
            shown->setFocus(Qt::TabFocusReason);
            QCOMPARE(shown->selectedText(), shown->text());
        }
        QCOMPARE(TextFit::hiddenStart(shown), QString());
    }

    // A plain http address is refused: the feedback label explains, the dialog stays rejected, and
    // nothing is stored. An address without a scheme is then accepted and stored with https in
    // front, and the account loses its surrounding spaces.
    void savesOrShowsTheRefusal()
    {
        ProviderAccessEditor editor(m_library->store, QStringLiteral("Minha Registradora"), std::nullopt);
        editor.findChild<QLineEdit*>(QStringLiteral("account"))->setText(QStringLiteral("  conta  "));
        editor.findChild<QLineEdit*>(QStringLiteral("address"))
            ->setText(QStringLiteral("http://painel.example"));
        editor.save();
        auto* feedback = editor.findChild<QLabel*>(QStringLiteral("feedback"));
        QCOMPARE(feedback->text(),
                 QStringLiteral("Informe um endereço HTTPS válido para o painel do provedor."));
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QVERIFY(!m_library->store.profile(QStringLiteral("Minha Registradora")));

        // The link is built with a lower-case name, yet it follows the profile saved under the
        // mixed-case one, so provider names match regardless of case. It is hidden until that
        // profile has an address.
        ProviderPortalLink link(m_library->store, QStringLiteral("minha registradora"));
        QVERIFY(link.isHidden());
        editor.findChild<QLineEdit*>(QStringLiteral("address"))
            ->setText(QStringLiteral("painel.example/contas"));
        editor.save();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const auto profile = m_library->store.profile(QStringLiteral("minha registradora"));
        QVERIFY(profile);
        QCOMPARE(profile->accountLabel, QStringLiteral("conta"));
        QCOMPARE(profile->portalURL->text, QStringLiteral("https://painel.example/contas"));
        QVERIFY(!link.isHidden());
        // The tooltip uses the provider name as the link was given it and only the host of the
        // address.
        QCOMPARE(link.toolTip(), QStringLiteral("Abrir o painel de minha registradora em painel.example"));
    }

    // Two windows' sheets on one profile: the one saved second keeps what was typed and says why, and the
    // account the other window saved stays. So does a profile another window created meanwhile.
    void staleSheetKeepsTheOtherWindowsChange_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("profile changed meanwhile") << true;
        QTest::newRow("profile created meanwhile") << false;
    }
    // Both editors start from the same stored profile, or from none. The second one saves first,
    // which leaves the first editor stale.
    void staleSheetKeepsTheOtherWindowsChange()
    {
        QFETCH(bool, storedBefore);
        const QString provider = QStringLiteral("Registro.br");
        if (storedBefore)
            StoreWrites::saveProvider(m_library->store,
                                      ProviderAccess{provider, QStringLiteral("estudio"), std::nullopt});
        ProviderAccessEditor first(m_library->store, provider, m_library->store.profile(provider));
        ProviderAccessEditor second(m_library->store, provider, m_library->store.profile(provider));
        second.findChild<QLineEdit*>(QStringLiteral("account"))->setText(QStringLiteral("conta-B"));
        second.save();
        QCOMPARE(second.result(), int(QDialog::Accepted));

        auto* address = first.findChild<QLineEdit*>(QStringLiteral("address"));
        address->setText(QStringLiteral("https://registro.br/novo-painel"));
        first.save();
        // The stale save is rejected with the other-window message. The address the user typed
        // stays in the field so it is not lost.
        QCOMPARE(first.result(), int(QDialog::Rejected));
        QCOMPARE(first.findChild<QLabel*>(QStringLiteral("feedback"))->text(),
                 QStringLiteral("O acesso a este provedor mudou em outra janela. Feche e abra a configuração "
                                "novamente."));
        QCOMPARE(address->text(), QStringLiteral("https://registro.br/novo-painel"));
        // Reading the library file anew, instead of the in-memory store, shows what actually
        // reached disk.
        const LibraryData reread = LibraryStore(m_library->libraryPath(), LibraryData()).data();
        // A single profile means the stale save neither added a duplicate nor overwrote the other
        // window's account or address.
        QCOMPARE(reread.providerAccess->size(), 1);
        QCOMPARE(reread.providerAccess->first().accountLabel, QStringLiteral("conta-B"));
        QCOMPARE(reread.providerAccess->first().portalURL, m_library->store.profile(provider)->portalURL);
        QVERIFY(m_library->store.profile(provider)->portalURL->text != address->text());
    }

    // Before any profile exists the link shows its suggested address. Storing a profile with an
    // empty address hides it, while its accessible name still names the provider.
    void storedProfileWithoutAddressHidesTheSuggestion()
    {
        ProviderPortalLink link(m_library->store, QStringLiteral("Porkbun"));
        QVERIFY(!link.isHidden());
        StoreWrites::saveProvider(m_library->store,
                                  ProviderAccess{QStringLiteral("Porkbun"), QString(), std::nullopt});
        QVERIFY(link.isHidden());
        QCOMPARE(link.accessibleName(), QStringLiteral("Abrir painel de Porkbun"));
    }

    // "Abrir painel" hands its address to the browser; where the desktop has none, one alert over the link's
    // window names the address, and nothing else is shown.
    void portalLinkOpensOrNamesItsAddress_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::newRow("browser") << true;
        QTest::newRow("no browser") << false;
    }
    // DesktopUrlHandler answers https requests by opening or refusing and records what it was
    // handed. On refusal there must be exactly one alert with a single OK button, parented to the
    // link's window, whose text ends with the full address including its query.
    void portalLinkOpensOrNamesItsAddress()
    {
        QFETCH(bool, browser);
        const QString address = QStringLiteral("https://painel.example/contas/estudio?aba=dominios");
        StoreWrites::saveProvider(m_library->store, ProviderAccess{QStringLiteral("Minha Registradora"),
                                                                   QString(), WebAddress::parse(address)});
        QWidget window;
        // The link is a child of window, which owns and deletes it, so the alert's parent can be
        // checked against window.
        auto* link = new ProviderPortalLink(m_library->store, QStringLiteral("Minha Registradora"), &window);
        DesktopUrlHandler desktop(QStringLiteral("https"), browser ? DesktopUrlHandler::Answer::opens
                                                                   : DesktopUrlHandler::Answer::refuses);
        link->click();
        QCOMPARE(desktop.opened, browser ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
        if (browser) {
            QVERIFY(m_alerts.shown.isEmpty());
            // With a browser, nothing besides the opened address and the absence of alerts is
            // checked.
            return;
        }
        QCOMPARE(m_alerts.shown.size(), 1);
        const AlertMessage& alert = m_alerts.shown.first();
        QCOMPARE(alert.title, QStringLiteral("Não foi possível abrir o endereço"));
        QCOMPARE(alert.text,
                 QStringLiteral("Nenhum navegador foi encontrado para abrir este endereço. Copie-o e "
                                "cole-o em um navegador:\n") +
                     address);
        QCOMPARE(alert.buttons.size(), 1);
        QCOMPARE(alert.buttons.first().text, QStringLiteral("OK"));
        QCOMPARE(m_alerts.parents.first(), static_cast<const QWidget*>(&window));
    }

private:
    // Kept in an optional so init can emplace a new temporary library per slot. emplace destroys
    // the previous one first.
    std::optional<TempLibrary> m_library;
    // Records each alert shown and the widget it was shown over. init resets it before every slot.
    ScriptedMessageDialog m_alerts;
};

// QTEST_MAIN provides a full QApplication because editors and links are widgets that get shown and
// focused.
QTEST_MAIN(TestProviderAccess)
#include "tst_provideraccess.moc"
