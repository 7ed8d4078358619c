#pragma once
// Published properties by name, as the window layouts and the frame controller
// reach them, in the stored-value form of controls/stored/StoredValue.h.
//
// A control publishes a property with one Q_PROPERTY line (type, name, getter,
// setter) and its default in the member's initialiser; enumerations are
// Q_ENUM(_NS) types in their stored order, sets are TVcSet<E> registered here.
// Values convert as the layouts store them:
//   bool             True / False
//   enumerations     the value's name (fsFlat)
//   TVcSet<E>        [sdLeft, sdTop]
//   int (TColor too) an integer; a colour name (clBtnFace, clRed) is read as well
//   double           a float; an integer is read as well
//   QString          a string
//   QStringList      a list of strings
//   QByteArray       binary data

#include "controls/drawing/VcTypes.h"
#include "controls/stored/StoredValue.h"

#include <QMetaEnum>
#include <QMetaType>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QObject;

// True when the object's class publishes a property of that name (the names
// compare without regard to case, as the layouts' reader does).
bool IsPublished(const QObject& object, std::string_view name);

// The property's value in stored form. Throws EStoredValueError when the
// object publishes no such property or its type has no stored form.
TStoredValue ReadStoredProperty(const QObject& object, std::string_view name);

// Sets the property from a stored value. Throws EStoredValueError naming the
// property when it is not published, the value is of another kind, an
// identifier names no value of its type, or an integer is out of range; the
// property is then left as it was.
void WriteStoredProperty(QObject& object, std::string_view name, const TStoredValue& value);

// The same with the value's text ("fsFlat", "[sdLeft, sdTop]", "clBtnFace").
void WriteStoredProperty(QObject& object, std::string_view name, std::string_view text);
std::string ReadStoredPropertyText(const QObject& object, std::string_view name);

// Sets an integer, colour, Boolean or enumeration property by its ordinal value,
// as the frame controller pushes its settings (an enumeration value out of
// range throws EStoredValueError).
void WriteOrdinalProperty(QObject& object, std::string_view name, int ordinal);

// What every setter of a published property does first: a value equal to the
// field's changes nothing; another is stored, and the setter goes on to what
// the change asks of the control (a repaint, a new layout).
template<class T> bool ChangeField(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Entries a control stores besides its published properties (its own stored
// definitions, such as a grid's cell formats), and retired names it still reads.
class IVcStoredEntries {
public:
    virtual ~IVcStoredEntries() = default;
    // Takes an entry of that name; false when the control defines none. A
    // malformed value throws EStoredValueError.
    virtual bool ReadStoredEntry(std::string_view name, const TStoredValue& value) = 0;
    // The entries to store, in their order; retired names are never among them.
    virtual std::vector<std::pair<std::string, TStoredValue>> StoredEntries() const { return {}; }
    // Whether a published property is stored now (Qt 6 has no STORED function).
    virtual bool StoresProperty(std::string_view /*name*/) const { return true; }
};

// Whether a layout stores the published property now: its own condition
// (IVcStoredEntries::StoresProperty), true when the object sets none.
bool IsPropertyStored(const QObject& object, std::string_view name);

// One stored "Name = value" of a layout: an entry the object defines itself
// first, else the published property of that name.
void ApplyStoredValue(QObject& object, std::string_view name, const TStoredValue& value);

// The colour names the layouts use for the standard and system colours.
bool ColorToIdent(TColor color, std::string& name);
bool IdentToColor(std::string_view name, TColor& color);

// Sets of enumeration values: registered once per set type, so that
// properties of that type convert. Count limits the elements a set may hold
// when the set is of a leading range of the enumeration (default: all values).
struct TStoredSetType {
    QMetaEnum Enum;
    int Count = 0;
    std::function<QVariant(std::uint32_t)> FromMask;
    std::function<std::uint32_t(const QVariant&)> ToMask;
};
void RegisterStoredSetType(QMetaType type, TStoredSetType info);
const TStoredSetType* FindStoredSetType(QMetaType type);

template<class E> TStoredSetType StoredSetTypeOf(int count = -1)
{
    TStoredSetType info;
    info.Enum = QMetaEnum::fromType<E>();
    info.Count = count >= 0 ? count : info.Enum.keyCount();
    info.FromMask = [](std::uint32_t mask) { return QVariant::fromValue(TVcSet<E>::FromMask(mask)); };
    info.ToMask = [](const QVariant& v) { return v.value<TVcSet<E>>().Mask(); };
    return info;
}

// For a family's own sets, once, e.g. in its .cpp:
//   [[maybe_unused]] static const bool tabOptionsStored = RegisterStoredSet<TVcTabOption>();
template<class E> bool RegisterStoredSet(int count = -1)
{
    RegisterStoredSetType(QMetaType::fromType<TVcSet<E>>(), StoredSetTypeOf<E>(count));
    return true;
}

// A set's stored text from its mask, and the mask from the stored names;
// unknown names throw EStoredValueError.
TStoredValue SetToStored(const QMetaEnum& elements, std::uint32_t mask);
std::uint32_t StoredToSet(const QMetaEnum& elements, int count, const TStoredValue& value);
