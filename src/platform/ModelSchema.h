#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

// What the on-device model writes back: a small JSON-like tree, read by property name.
class ModelContent {
public:
    enum class Kind { null, string, number, boolean, array, object };
    using Member = std::pair<QString, ModelContent>;

    ModelContent(); // null
    static ModelContent string(const QString& text);
    static ModelContent number(double value);
    static ModelContent boolean(bool value);
    static ModelContent array(const QList<ModelContent>& elements);
    // Members in order; a repeated name is kept, and refused by every schema.
    static ModelContent object(const QList<Member>& members);
    // JSON text as content; nothing when it is not JSON.
    static std::optional<ModelContent> fromJson(const QByteArray& json);

    Kind kind() const;
    const QString& text() const; // a string's text; empty for other kinds
    double number() const;
    bool boolean() const;
    const QList<ModelContent>& elements() const; // an array's elements
    const QList<Member>& members() const;        // an object's members
    // The first member of that name; nullptr when there is none or this is not an object.
    const ModelContent* property(const QString& name) const;

    friend bool operator==(const ModelContent& a, const ModelContent& b);

private:
    struct Node;
    explicit ModelContent(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

// The shape a model answer must have, as a value: objects with named, described, required properties in
// order, a string out of fixed choices, a plain string, and arrays with bounded counts.
class ModelSchema {
public:
    enum class Kind { object, choice, string, array };
    struct Property;

    ModelSchema(); // a plain string
    static ModelSchema object(const QString& name, const QString& description,
                              const QList<Property>& properties);
    static ModelSchema choice(const QString& name, const QStringList& choices);
    static ModelSchema string(const QString& description = {});
    static ModelSchema array(const ModelSchema& item, std::optional<int> minimumCount,
                             std::optional<int> maximumCount);

    Kind kind() const;
    const QString& name() const;        // objects and choices
    const QString& description() const; // objects and plain strings
    const QList<Property>& properties() const;
    const QStringList& choices() const;
    const ModelSchema& item() const; // an array's item schema
    std::optional<int> minimumCount() const;
    std::optional<int> maximumCount() const;

    // Whether the content has exactly this shape: every property present and no other, each of its type,
    // strings within their choices, array counts within bounds.
    bool accepts(const ModelContent& content) const;

    friend bool operator==(const ModelSchema& a, const ModelSchema& b);

private:
    struct Node;
    explicit ModelSchema(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

struct ModelSchema::Property {
    QString name;
    QString description;
    ModelSchema schema;

    friend bool operator==(const Property& a, const Property& b) = default;
};
