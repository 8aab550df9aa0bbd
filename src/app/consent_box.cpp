#include "app/consent_box.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

ConsentAnswer AskForConsent(QWidget* parent, const std::string& question) {
    QMessageBox box(QMessageBox::Warning, "Vantorix Player", QString::fromStdString(question), QMessageBox::NoButton,
                    parent);
    box.setObjectName("consentBox");
    QPushButton* allow = box.addButton("Allow", QMessageBox::AcceptRole);
    QPushButton* deny = box.addButton("Deny", QMessageBox::RejectRole);
    box.setDefaultButton(deny);
    box.setEscapeButton(deny);
    auto* remember = new QCheckBox("Remember for this menu", &box);
    box.setCheckBox(remember);
    box.exec();
    ConsentAnswer answer;
    answer.allowed = box.clickedButton() == allow;
    answer.remember = remember->isChecked();
    return answer;
}
