/*
 * Moves values between Qt properties and the stored values of layouts, finding each property by
 * name through the meta object. Reading turns the property's QVariant into a stored value; writing
 * checks the stored value against the property's type, converts it and calls the setter. Both
 * directions try enums first, then registered sets, then the basic types, and a mismatch throws
 * EStoredValueError naming class and property. The set types live in one shared registry, so a set
 * type must be registered before a property of that type is read or written.
 */
#include "controls/drawing/VcProperties.h"

#include <QByteArray>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>

#include <limits>
#include <map>
#include <mutex>

namespace {

// A row of the colour table, which is searched from the top in both directions: clLtGray is read
// as the same colour as clSilver, but ColorToIdent turns it back into clSilver.
struct ColorName {
    TColor Color;
    const char* Name;
};

// The names the layouts write; the first name of a colour is the one printed.
constexpr ColorName ColorNames[] = {
    { clBlack, "clBlack" },
    { clMaroon, "clMaroon" },
    { clGreen, "clGreen" },
    { clOlive, "clOlive" },
    { clNavy, "clNavy" },
    { clPurple, "clPurple" },
    { clTeal, "clTeal" },
    { clGray, "clGray" },
    { clSilver, "clSilver" },
    { clRed, "clRed" },
    { clLime, "clLime" },
    { clYellow, "clYellow" },
    { clBlue, "clBlue" },
    { clFuchsia, "clFuchsia" },
    { clAqua, "clAqua" },
    { clWhite, "clWhite" },
    { 0xC0DCC0, "clMoneyGreen" },
    { 0xF0CAA6, "clSkyBlue" },
    { 0xF0FBFF, "clCream" },
    { 0xA4A0A0, "clMedGray" },
    { clSilver, "clLtGray" },
    { clGray, "clDkGray" },
    { clNone, "clNone" },
    { clDefault, "clDefault" },
    { clScrollBar, "clScrollBar" },
    { clBackground, "clBackground" },
    { clActiveCaption, "clActiveCaption" },
    { clInactiveCaption, "clInactiveCaption" },
    { clMenu, "clMenu" },
    { clWindow, "clWindow" },
    { clWindowFrame, "clWindowFrame" },
    { clMenuText, "clMenuText" },
    { clWindowText, "clWindowText" },
    { clCaptionText, "clCaptionText" },
    { clActiveBorder, "clActiveBorder" },
    { clInactiveBorder, "clInactiveBorder" },
    { clAppWorkSpace, "clAppWorkSpace" },
    { clHighlight, "clHighlight" },
    { clHighlightText, "clHighlightText" },
    { clBtnFace, "clBtnFace" },
    { clBtnShadow, "clBtnShadow" },
    { clGrayText, "clGrayText" },
    { clBtnText, "clBtnText" },
    { clInactiveCaptionText, "clInactiveCaptionText" },
    { clBtnHighlight, "clBtnHighlight" },
    { cl3DDkShadow, "cl3DDkShadow" },
    { cl3DLight, "cl3DLight" },
    { clInfoText, "clInfoText" },
    { clInfoBk, "clInfoBk" },
    { SystemColor(26), "clHotLight" },
    { SystemColor(27), "clGradientActiveCaption" },
    { SystemColor(28), "clGradientInactiveCaption" },
    { SystemColor(29), "clMenuHighlight" },
    { SystemColor(30), "clMenuBar" },
};

// The known set types, keyed by Qt meta type id. A std::map keeps its entries in place when others
// are added, which the pointers returned by FindStoredSetType depend on.
struct SetRegistry {
    std::mutex Lock;
    std::map<int, TStoredSetType> Types;
};

SetRegistry& Sets()
{
    // Built once on first use, even when threads race for it, and never deleted, so it can still
    // be used while other static objects are being destroyed.
    static SetRegistry* registry = [] {
        auto* r = new SetRegistry;
        // The sets of the shared types; other families register theirs with RegisterStoredSet.
        r->Types.emplace(QMetaType::fromType<TSides>().id(), StoredSetTypeOf<TSide>());
        r->Types.emplace(QMetaType::fromType<TVcFrameControllerNotifications>().id(),
            StoredSetTypeOf<TVcFrameControllerProperty>(
                static_cast<int>(TVcFrameControllerProperty::fcpAll)));
        r->Types.emplace(QMetaType::fromType<TVcRegAccess>().id(), StoredSetTypeOf<TVcRegAccessKey>());
        return r;
    }();
    return *registry;
}

// Throws with the class and property in front of the reason, as in "TVcFrameController.FrameStyle:
// ...". Being noreturn, it may end a branch of a function that returns a value.
[[noreturn]] void Refuse(const QObject& object, std::string_view name, const std::string& what)
{
    throw EStoredValueError(
        std::string(object.metaObject()->className()) + "." + std::string(name) + ": " + what, 0);
}

// The property of that name: spelt exactly, else without regard to case with
// the most derived class first, so that a control's own "Alignment" or
// "WordWrap" wins over its Qt base class's "alignment" or "wordWrap".
int FindPropertyIndex(const QObject& object, std::string_view name)
{
    const QMetaObject* mo = object.metaObject();
    // Copied because indexOfProperty needs a terminating null, which a string_view does not
    // promise.
    const int exact = mo->indexOfProperty(std::string(name).c_str());
    if (exact >= 0)
        return exact;
    // Qt numbers inherited properties before a class's own, so counting down meets the most
    // derived class first.
    for (int i = mo->propertyCount() - 1; i >= 0; --i)
        if (SameIdentifier(mo->property(i).name(), name))
            return i;
    return -1;
}

// Throws when the name is unknown, so callers may use the result without testing it.
QMetaProperty FindProperty(const QObject& object, std::string_view name)
{
    const int index = FindPropertyIndex(object, name);
    if (index < 0)
        Refuse(object, name, "no such published property");
    return object.metaObject()->property(index);
}

// -1 means no match. Callers take any negative result that way, so an enumerator with a negative
// value cannot be read by name.
int EnumValue(const QMetaEnum& e, std::string_view key)
{
    for (int i = 0; i < e.keyCount(); ++i)
        if (SameIdentifier(e.key(i), key))
            return e.value(i);
    return -1;
}

// Converts a stored value to the type of property p. It returns only on success; every mismatch
// leaves by exception before the object is touched.
QVariant ToVariant(
    const QObject& object, std::string_view name, const QMetaProperty& p, const TStoredValue& v)
{
    // Never really returns; the QVariant result type only lets the branches below write "return
    // wrongKind()".
    auto wrongKind = [&]() -> QVariant {
        Refuse(object, name,
            std::string(StoredKindName(v.Kind)) + " does not fit a property of type " + p.typeName());
    };
    const QMetaType type = p.metaType();
    if (p.isEnumType()) {
        if (!v.IsIdentifier())
            return wrongKind();
        const QMetaEnum e = p.enumerator();
        const int value = EnumValue(e, v.Text);
        if (value < 0)
            Refuse(object, name, "'" + v.Text + "' is no value of " + e.name());
        // Turns the plain int into the enum's own type, so that the variant matches the property.
        QVariant out(value);
        if (!out.convert(type))
            Refuse(object, name, "the value does not convert");
        return out;
    }
    if (const TStoredSetType* set = FindStoredSetType(type)) {
        if (v.Kind != TStoredKind::Set)
            return wrongKind();
        // StoredToSet does not know the property, so its error is caught and thrown again with
        // class and property name.
        try {
            return set->FromMask(StoredToSet(set->Enum, set->Count, v));
        } catch (const EStoredValueError& e) {
            Refuse(object, name, e.what());
        }
    }
    switch (type.id()) {
    case QMetaType::Bool: {
        bool b = false;
        if (!v.IsIdentifier())
            return wrongKind();
        if (!StoredBoolean(v.Text, b))
            Refuse(object, name, "'" + v.Text + "' is neither True nor False");
        return QVariant(b);
    }
    // An int property takes a number or a colour name: clMoneyGreen becomes 0xC0DCC0. Nothing here
    // tells a colour from any other int, so a colour name fits both.
    case QMetaType::Int: {
        std::int64_t n = 0;
        if (v.IsInteger()) {
            n = v.Integer;
        } else if (v.IsIdentifier()) {
            TColor c = 0;
            if (!IdentToColor(v.Text, c))
                Refuse(object, name, "'" + v.Text + "' is no colour name");
            n = c;
        } else {
            return wrongKind();
        }
        // Tested while still 64 bits wide: 2147483648 is refused here, where the cast below would
        // make it negative.
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            Refuse(object, name, std::to_string(n) + " is out of range");
        return QVariant(static_cast<int>(n));
    }
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        if (!v.IsInteger())
            return wrongKind();
        // The limit follows the property's width: 256 is refused for a UChar instead of wrapping
        // to 0, yet fits a UShort. Past this test the conversion loses nothing.
        const std::int64_t max = type.id() == QMetaType::UInt ? std::numeric_limits<std::uint32_t>::max()
            : type.id() == QMetaType::UShort                  ? 0xFFFF
                                                              : 0xFF;
        if (v.Integer < 0 || v.Integer > max)
            Refuse(object, name, std::to_string(v.Integer) + " is out of range");
        QVariant out(static_cast<uint>(v.Integer));
        out.convert(type);
        return out;
    }
    case QMetaType::LongLong:
        if (!v.IsInteger())
            return wrongKind();
        return QVariant(static_cast<qlonglong>(v.Integer));
    case QMetaType::Double:
        // A whole number needs no decimal point: 3 is read as 3.0. Beyond 2^53 a double may round
        // it.
        if (v.IsInteger())
            return QVariant(static_cast<double>(v.Integer));
        if (v.Kind != TStoredKind::Float)
            return wrongKind();
        return QVariant(v.Float);
    case QMetaType::QString:
        if (!v.IsString())
            return wrongKind();
        return QVariant(QString::fromStdString(v.Text));
    case QMetaType::QStringList: {
        if (!v.IsList())
            return wrongKind();
        QStringList list;
        // One item that is not a string refuses the whole list; an empty list is accepted.
        for (const TStoredValue& item : v.Items) {
            if (!item.IsString())
                Refuse(object, name, "a list of strings is expected");
            list << QString::fromStdString(item.Text);
        }
        return QVariant(list);
    }
    case QMetaType::QByteArray:
        if (v.Kind != TStoredKind::Binary)
            return wrongKind();
        // QByteArray copies the bytes, and the explicit size keeps zero bytes within the data.
        return QVariant(QByteArray(
            reinterpret_cast<const char*>(v.Bytes.data()), static_cast<qsizetype>(v.Bytes.size())));
    // Reached for instance by object pointers such as TVcRegIniFile*, and by set types that have
    // not been registered.
    default:
        Refuse(object, name, std::string("a property of type ") + p.typeName() + " has no stored form");
    }
}

} // namespace

// On false, name is left unchanged and the caller has only the number to print.
bool ColorToIdent(TColor color, std::string& name)
{
    for (const ColorName& c : ColorNames)
        if (c.Color == color) {
            name = c.Name;
            return true;
        }
    return false;
}

bool IdentToColor(std::string_view name, TColor& color)
{
    for (const ColorName& c : ColorNames)
        if (SameIdentifier(c.Name, name)) {
            color = c.Color;
            return true;
        }
    return false;
}

// A second registration of a type overwrites the entry in place, and FindStoredSetType may already
// have handed out a pointer to it, so register before the type is in use.
void RegisterStoredSetType(QMetaType type, TStoredSetType info)
{
    SetRegistry& r = Sets();
    std::lock_guard lock(r.Lock);
    r.Types.insert_or_assign(type.id(), std::move(info));
}

// Null means the type is not a known set. The pointer outlives the lock because entries are never
// removed or moved.
const TStoredSetType* FindStoredSetType(QMetaType type)
{
    SetRegistry& r = Sets();
    std::lock_guard lock(r.Lock);
    const auto it = r.Types.find(type.id());
    return it == r.Types.end() ? nullptr : &it->second;
}

// Lists the names in the order the enum declares them. With elements valued 0, 1 and 2, mask 5
// gives the first and third; mask 0 gives an empty set, and bits without an enumerator are
// dropped.
TStoredValue SetToStored(const QMetaEnum& elements, std::uint32_t mask)
{
    std::vector<std::string> names;
    // Values outside 0 to 31 are skipped before the shift, which would be undefined for them.
    for (int i = 0; i < elements.keyCount(); ++i)
        if (elements.value(i) >= 0 && elements.value(i) < 32
            && (mask & (std::uint32_t { 1 } << elements.value(i))))
            names.emplace_back(elements.key(i));
    return TStoredValue::MakeSet(std::move(names));
}

// The reverse of SetToStored: elements valued 0 and 3 give 1 | 8 = 9. A repeated name changes
// nothing, and no names give 0.
std::uint32_t StoredToSet(const QMetaEnum& elements, int count, const TStoredValue& value)
{
    if (value.Kind != TStoredKind::Set)
        throw EStoredValueError(std::string("a set of ") + elements.name() + " is expected", 0);
    std::uint32_t mask = 0;
    for (const std::string& n : value.Names) {
        const int v = EnumValue(elements, n);
        // An enumerator at or above count is refused although the enum knows its name, so markers
        // after the real elements can be kept out of a set.
        if (v < 0 || v >= count || v >= 32)
            throw EStoredValueError("'" + n + "' is no element of a set of " + elements.name(), 0);
        mask |= std::uint32_t { 1 } << v;
    }
    return mask;
}

// Uses the same look-up as reading and writing but does not throw, so it can be asked first.
bool IsPublished(const QObject& object, std::string_view name)
{
    return FindPropertyIndex(object, name) >= 0;
}

TStoredValue ReadStoredProperty(const QObject& object, std::string_view name)
{
    const QMetaProperty p = FindProperty(object, name);
    const QVariant v = p.read(&object);
    const QMetaType type = p.metaType();
    if (p.isEnumType()) {
        const QMetaEnum e = p.enumerator();
        // A value without an enumerator has no name to store, so reading fails rather than
        // yielding something that could not be read back.
        const char* key = e.valueToKey(v.toInt());
        if (!key)
            Refuse(object, name, "the value " + std::to_string(v.toInt()) + " has no name");
        return TStoredValue::MakeIdentifier(key);
    }
    if (const TStoredSetType* set = FindStoredSetType(type))
        return SetToStored(set->Enum, set->ToMask(v));
    switch (type.id()) {
    case QMetaType::Bool:
        return TStoredValue::MakeBoolean(v.toBool());
    // Colours come out as numbers too: clMoneyGreen reads as 12639424. Finding the name is left to
    // ColorToIdent.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::LongLong:
        return TStoredValue::MakeInteger(v.toLongLong());
    case QMetaType::Double:
        return TStoredValue::MakeFloat(v.toDouble());
    case QMetaType::QString:
        return TStoredValue::MakeString(v.toString().toStdString());
    case QMetaType::QStringList: {
        std::vector<TStoredValue> items;
        for (const QString& s : v.toStringList())
            items.push_back(TStoredValue::MakeString(s.toStdString()));
        return TStoredValue::MakeList(std::move(items));
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return TStoredValue::MakeBinary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    default:
        Refuse(object, name, std::string("a property of type ") + p.typeName() + " has no stored form");
    }
}

// The value is converted in full before the setter runs, so a refused value leaves the property as
// it was.
void WriteStoredProperty(QObject& object, std::string_view name, const TStoredValue& value)
{
    const QMetaProperty p = FindProperty(object, name);
    if (!p.isWritable())
        Refuse(object, name, "the property cannot be set");
    const QVariant v = ToVariant(object, name, p, value);
    // A true result says that the setter was called, not that it kept the value.
    if (!p.write(&object, v))
        Refuse(object, name, "the value was not taken");
}

void WriteStoredProperty(QObject& object, std::string_view name, std::string_view text)
{
    WriteStoredProperty(object, name, ParseStoredValue(text));
}

std::string ReadStoredPropertyText(const QObject& object, std::string_view name)
{
    return PrintStoredValue(ReadStoredProperty(object, name));
}

// Goes through a stored value so that the checks of WriteStoredProperty apply. An enum ordinal is
// turned into its name and back, a bool takes any non-zero number as True, and a set property
// refuses the integer.
void WriteOrdinalProperty(QObject& object, std::string_view name, int ordinal)
{
    const QMetaProperty p = FindProperty(object, name);
    if (p.isEnumType()) {
        const char* key = p.enumerator().valueToKey(ordinal);
        if (!key)
            Refuse(object, name, std::to_string(ordinal) + " is no value of " + p.enumerator().name());
        WriteStoredProperty(object, name, TStoredValue::MakeIdentifier(key));
    } else if (p.metaType().id() == QMetaType::Bool) {
        WriteStoredProperty(object, name, TStoredValue::MakeBoolean(ordinal != 0));
    } else {
        WriteStoredProperty(object, name, TStoredValue::MakeInteger(ordinal));
    }
}

// The object is asked first because retired names, such as "FrameFlat", have no property and would
// be refused below. Returning false from ReadStoredEntry passes the entry on to the property.
void ApplyStoredValue(QObject& object, std::string_view name, const TStoredValue& value)
{
    if (auto* entries = dynamic_cast<IVcStoredEntries*>(&object))
        if (entries->ReadStoredEntry(name, value))
            return;
    WriteStoredProperty(object, name, value);
}

// Both the property's STORED attribute and the object itself must agree; an object without
// IVcStoredEntries leaves it to the attribute. An unknown name throws instead of giving false.
bool IsPropertyStored(const QObject& object, std::string_view name)
{
    const QMetaProperty p = FindProperty(object, name);
    if (!p.isStored())
        return false;
    const auto* entries = dynamic_cast<const IVcStoredEntries*>(&object);
    return !entries || entries->StoresProperty(name);
}
