/*
 * Implements two immutable tree types, each a handle to a shared const Node: ModelContent holds a
 * model's answer, built by the factories or parsed from JSON, and ModelSchema describes the
 * expected shape. Copies share their node, so copying is cheap and equality compares node pointers
 * before comparing fields. ModelSchema::accepts walks a schema and a content tree together and
 * decides whether an answer is reported or turned into a failure.
 */
#include "platform/ModelSchema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

struct ModelContent::Node {
    Kind kind = Kind::null;
    QString text;
    double number = 0;
    bool boolean = false;
    QList<ModelContent> elements;
    QList<Member> members;
};

// A default content is the null kind, which is also what JSON null and undefined values become.
ModelContent::ModelContent() : m_node(std::make_shared<const Node>()) {}

ModelContent::ModelContent(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

ModelContent ModelContent::string(const QString& text)
{
    // Each factory builds a fresh mutable node, fills it, and hands it over as const, so no
    // content changes after construction.
    auto node = std::make_shared<Node>();
    node->kind = Kind::string;
    node->text = text;
    return ModelContent(std::move(node));
}

ModelContent ModelContent::number(double value)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::number;
    node->number = value;
    return ModelContent(std::move(node));
}

ModelContent ModelContent::boolean(bool value)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::boolean;
    node->boolean = value;
    return ModelContent(std::move(node));
}

ModelContent ModelContent::array(const QList<ModelContent>& elements)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::array;
    node->elements = elements;
    return ModelContent(std::move(node));
}

ModelContent ModelContent::object(const QList<Member>& members)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::object;
    node->members = members;
    return ModelContent(std::move(node));
}

namespace {

ModelContent fromJsonValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return ModelContent::boolean(value.toBool());
    case QJsonValue::Double:
        return ModelContent::number(value.toDouble());
    case QJsonValue::String:
        return ModelContent::string(value.toString());
    case QJsonValue::Array: {
        QList<ModelContent> elements;
        // Arrays and objects are converted recursively, so a nested document becomes a tree of the
        // same depth.
        for (const QJsonValue& element : value.toArray())
            elements.append(fromJsonValue(element));
        return ModelContent::array(elements);
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QList<ModelContent::Member> members;
        // Members keep the order in which the QJsonObject iterates its keys.
        for (auto it = object.begin(); it != object.end(); ++it)
            members.append({it.key(), fromJsonValue(it.value())});
        return ModelContent::object(members);
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return ModelContent();
}

} // namespace

std::optional<ModelContent> ModelContent::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Malformed JSON gives nothing rather than a null content.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return fromJsonValue(document.object());
    // Any document that is not an object is read through array(), so its content is always of the
    // array kind.
    return fromJsonValue(document.array());
}

ModelContent::Kind ModelContent::kind() const
{
    return m_node->kind;
}

const QString& ModelContent::text() const
{
    return m_node->text;
}

double ModelContent::number() const
{
    return m_node->number;
}

bool ModelContent::boolean() const
{
    return m_node->boolean;
}

const QList<ModelContent>& ModelContent::elements() const
{
    return m_node->elements;
}

const QList<ModelContent::Member>& ModelContent::members() const
{
    return m_node->members;
}

const ModelContent* ModelContent::property(const QString& name) const
{
    // Linear search by name; with duplicate names the first member wins, and an unknown name gives
    // nullptr.
    for (const Member& member : m_node->members) {
        if (member.first == name)
            return &member.second;
    }
    return nullptr;
}

bool operator==(const ModelContent& a, const ModelContent& b)
{
    // Shared nodes are equal at once; otherwise fields and children are compared recursively, so
    // two separately built trees with the same values are equal.
    if (a.m_node == b.m_node)
        return true;
    const ModelContent::Node& x = *a.m_node;
    const ModelContent::Node& y = *b.m_node;
    return x.kind == y.kind && x.text == y.text && x.number == y.number && x.boolean == y.boolean &&
           x.elements == y.elements && x.members == y.members;
}

struct ModelSchema::Node {
    // The default kind is string, so a default-constructed schema and the one string() builds
    // accept any string.
    Kind kind = Kind::string;
    QString name;
    QString description;
    QList<Property> properties;
    QStringList choices;
    std::optional<ModelSchema> item;
    std::optional<int> minimumCount;
    std::optional<int> maximumCount;
};

ModelSchema::ModelSchema() : m_node(std::make_shared<const Node>()) {}

ModelSchema::ModelSchema(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

ModelSchema ModelSchema::object(const QString& name, const QString& description,
                                const QList<Property>& properties)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::object;
    node->name = name;
    node->description = description;
    node->properties = properties;
    return ModelSchema(std::move(node));
}

ModelSchema ModelSchema::choice(const QString& name, const QStringList& choices)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::choice;
    node->name = name;
    node->choices = choices;
    return ModelSchema(std::move(node));
}

ModelSchema ModelSchema::string(const QString& description)
{
    auto node = std::make_shared<Node>();
    node->description = description;
    return ModelSchema(std::move(node));
}

ModelSchema ModelSchema::array(const ModelSchema& item, std::optional<int> minimumCount,
                               std::optional<int> maximumCount)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::array;
    node->item = item;
    node->minimumCount = minimumCount;
    node->maximumCount = maximumCount;
    return ModelSchema(std::move(node));
}

ModelSchema::Kind ModelSchema::kind() const
{
    return m_node->kind;
}

const QString& ModelSchema::name() const
{
    return m_node->name;
}

const QString& ModelSchema::description() const
{
    return m_node->description;
}

const QList<ModelSchema::Property>& ModelSchema::properties() const
{
    return m_node->properties;
}

const QStringList& ModelSchema::choices() const
{
    return m_node->choices;
}

const ModelSchema& ModelSchema::item() const
{
    // An array schema made without an item falls back to this plain string schema.
    static const ModelSchema plain;
    return m_node->item ? *m_node->item : plain;
}

std::optional<int> ModelSchema::minimumCount() const
{
    return m_node->minimumCount;
}

std::optional<int> ModelSchema::maximumCount() const
{
    return m_node->maximumCount;
}

bool ModelSchema::accepts(const ModelContent& content) const
{
    const Node& n = *m_node;
    switch (n.kind) {
    case Kind::string:
        return content.kind() == ModelContent::Kind::string;
    case Kind::choice:
        // A choice accepts only a string listed exactly among the choices, compared
        // case-sensitively.
        return content.kind() == ModelContent::Kind::string && n.choices.contains(content.text());
    case Kind::array: {
        if (content.kind() != ModelContent::Kind::array)
            return false;
        const qsizetype count = content.elements().size();
        // Bounds are inclusive: with minimum 1 and maximum 3, arrays of 1 to 3 elements pass and 0
        // or 4 fail; an empty array with no bounds passes, since all_of over no elements is true.
        if ((n.minimumCount && count < *n.minimumCount) || (n.maximumCount && count > *n.maximumCount))
            return false;
        const ModelSchema& element = item();
        return std::all_of(content.elements().begin(), content.elements().end(),
                           [&](const ModelContent& e) { return element.accepts(e); });
    }
    case Kind::object: {
        // Equal counts, no repeated names and every name matching a property together mean each
        // property appears exactly once: with properties a and b, {a, a} fails on the repeat and
        // {a, c} fails on c.
        if (content.kind() != ModelContent::Kind::object || content.members().size() != n.properties.size())
            return false;
        QSet<QString> seen;
        for (const ModelContent::Member& member : content.members()) {
            if (seen.contains(member.first))
                return false;
            seen.insert(member.first);
            const auto property = std::find_if(n.properties.begin(), n.properties.end(),
                                               [&](const Property& p) { return p.name == member.first; });
            // Each member is checked recursively against the schema of the property sharing its
            // name, so the order of members does not matter.
            if (property == n.properties.end() || !property->schema.accepts(member.second))
                return false;
        }
        return true;
    }
    }
    // Reached only for a kind the switch does not list, which is refused.
    return false;
}

bool operator==(const ModelSchema& a, const ModelSchema& b)
{
    if (a.m_node == b.m_node)
        return true;
    const ModelSchema::Node& x = *a.m_node;
    const ModelSchema::Node& y = *b.m_node;
    // The item schema is compared through its optional, so two arrays are equal only if both lack
    // an item or their items are equal.
    return x.kind == y.kind && x.name == y.name && x.description == y.description &&
           x.properties == y.properties && x.choices == y.choices && x.item == y.item &&
           x.minimumCount == y.minimumCount && x.maximumCount == y.maximumCount;
}
