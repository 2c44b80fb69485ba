// The peer of a window's show: the same fields as plain Qt widgets of the same classes, in
// the same places, filled with the same values and painted by the bare library. Made by
// copying a window's face tree once; Record reads the values a shown item put into the
// window's fields, Fill puts them into the copy as a plain form's code would (every field
// set anew), so what differs between the two is only what our layer adds.
#pragma once

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

class PlainForm {
 public:
  // One value of a field: its text, check and enabled state.
  struct Value {
    QString text;
    bool checked = false;
    bool enabled = true;
  };
  using Values = std::vector<Value>;

  explicit PlainForm(QWidget* face) {
    m_top.reset(new QWidget);
    m_top->setGeometry(face->geometry());
    Copy(face, m_top.get());
    m_top->show();
  }
  ~PlainForm() { m_top.reset(); }

  size_t Fields() const { return m_pairs.size(); }
  std::string Census() const {
    int edits = 0, combos = 0, checks = 0, labels = 0, buttons = 0, other = 0;
    for (const Pair& p : m_pairs) {
      if (qobject_cast<QLineEdit*>(p.copy)) ++edits;
      else if (qobject_cast<QComboBox*>(p.copy)) ++combos;
      else if (qobject_cast<QCheckBox*>(p.copy) || qobject_cast<QRadioButton*>(p.copy)) ++checks;
      else if (qobject_cast<QLabel*>(p.copy)) ++labels;
      else if (qobject_cast<QAbstractButton*>(p.copy)) ++buttons;
      else ++other;
    }
    return std::to_string(edits) + " line edits, " + std::to_string(combos) + " combo boxes, " +
           std::to_string(checks) + " check boxes, " + std::to_string(labels) + " labels, " +
           std::to_string(buttons) + " buttons, " + std::to_string(other) + " others";
  }

  // The values the window's fields show now.
  Values Record() const {
    Values values;
    values.reserve(m_pairs.size());
    for (const Pair& p : m_pairs) values.push_back(Read(p.original));
    return values;
  }

  // Every field set anew to the values, as a form's code fills it for a new record.
  void Fill(const Values& values) {
    for (size_t i = 0; i < m_pairs.size() && i < values.size(); ++i) Write(m_pairs[i].copy, values[i]);
  }

 private:
  struct Pair {
    QWidget* original;
    QWidget* copy;
  };

  static Value Read(QWidget* w) {
    Value v;
    v.enabled = w->isEnabled();
    if (auto* e = qobject_cast<QLineEdit*>(w)) v.text = e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) v.text = c->currentText();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      v.text = b->text();
      v.checked = b->isChecked();
    } else if (auto* l = qobject_cast<QLabel*>(w)) v.text = l->text();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) v.text = t->toPlainText();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) v.text = g->title();
    return v;
  }

  static void Write(QWidget* w, const Value& v) {
    w->setEnabled(v.enabled);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v.text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->isEditable()) c->setEditText(v.text);
      else c->setCurrentText(v.text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->setText(v.text);
      b->setChecked(v.checked);
    } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(v.text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(v.text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(v.text);
  }

  // A widget of the same class, as the bare library makes it; nullptr for one whose inside
  // the library makes itself (a combo box's edit, a text box's viewport).
  static QWidget* Same(QWidget* w, QWidget* parent) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      auto* copy = new QLineEdit(parent);
      copy->setReadOnly(e->isReadOnly());
      return copy;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
      auto* copy = new QComboBox(parent);
      copy->setEditable(c->isEditable());
      for (int i = 0; i < c->count(); ++i) copy->addItem(c->itemText(i));
      return copy;
    }
    if (qobject_cast<QCheckBox*>(w)) return new QCheckBox(parent);
    if (qobject_cast<QRadioButton*>(w)) return new QRadioButton(parent);
    if (qobject_cast<QPushButton*>(w)) return new QPushButton(parent);
    if (qobject_cast<QLabel*>(w)) return new QLabel(parent);
    if (qobject_cast<QPlainTextEdit*>(w)) return new QPlainTextEdit(parent);
    if (qobject_cast<QGroupBox*>(w)) return new QGroupBox(parent);
    if (auto* t = qobject_cast<QTabBar*>(w)) {
      auto* copy = new QTabBar(parent);
      for (int i = 0; i < t->count(); ++i) copy->addTab(t->tabText(i));
      copy->setCurrentIndex(t->currentIndex());
      return copy;
    }
    return new QWidget(parent);
  }

  static bool MadeByItsParent(QWidget* w) {
    QWidget* parent = w->parentWidget();
    return qobject_cast<QComboBox*>(parent) || qobject_cast<QPlainTextEdit*>(parent);
  }

  void Copy(QWidget* from, QWidget* to) {
    for (QObject* o : from->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || !w->isVisibleTo(from) || MadeByItsParent(w)) continue;
      QWidget* copy = Same(w, to);
      copy->setGeometry(w->geometry());
      copy->setFont(w->font());
      Write(copy, Read(w));
      m_pairs.push_back({w, copy});
      Copy(w, copy);
    }
  }

  std::unique_ptr<QWidget> m_top;
  std::vector<Pair> m_pairs;
};
