#include "Platform/Desktop/Mpris/MprisConversion.h"

#include "Platform/Desktop/Mpris/MprisError.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>

#include <algorithm>

namespace lyrewave::MprisConversion {
namespace {

MprisValue fromArgument(const QDBusArgument& argument) {
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return fromBus(argument.asVariant());
    case QDBusArgument::ArrayType: {
        MprisList items;
        argument.beginArray();
        while (!argument.atEnd())
            items.push_back(fromArgument(argument));
        argument.endArray();
        return items;
    }
    case QDBusArgument::StructureType: {
        MprisList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields.push_back(fromArgument(argument));
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapType: {
        MprisMap entries;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QString key = argument.asVariant().toString();
            MprisValue value = fromArgument(argument);
            argument.endMapEntry();
            entries.insert_or_assign(key.toStdString(), std::move(value));
        }
        argument.endMap();
        return entries;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    return {};
}

template <class Item>
bool allAre(const MprisList& items) {
    return !items.empty() && std::ranges::all_of(items, [](const MprisValue& item) {
        return std::holds_alternative<Item>(item.content);
    });
}

} // namespace

MprisValue fromBus(const QVariant& value) {
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QDBusVariant>())
        return fromBus(value.value<QDBusVariant>().variant());
    if (type == QMetaType::fromType<QDBusArgument>())
        return fromArgument(value.value<QDBusArgument>());
    if (type == QMetaType::fromType<QDBusObjectPath>())
        return MprisObjectPath{value.value<QDBusObjectPath>().path().toStdString()};
    if (type == QMetaType::fromType<QDBusSignature>())
        return value.value<QDBusSignature>().signature().toStdString();
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return std::int64_t{value.toLongLong()};
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return std::uint64_t{value.toULongLong()};
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QByteArray:
        return value.toByteArray().toStdString();
    case QMetaType::QStringList: {
        MprisList items;
        for (const QString& item : value.toStringList())
            items.emplace_back(item.toStdString());
        return items;
    }
    case QMetaType::QVariantList: {
        MprisList items;
        for (const QVariant& item : value.toList())
            items.push_back(fromBus(item));
        return items;
    }
    case QMetaType::QVariantMap: {
        MprisMap entries;
        const QVariantMap map = value.toMap();
        for (auto entry = map.begin(); entry != map.end(); ++entry)
            entries.insert_or_assign(entry.key().toStdString(), fromBus(entry.value()));
        return entries;
    }
    default:
        return {};
    }
}

QVariant toBus(const MprisValue& value) {
    return std::visit(
        []<class T>(const T& content) -> QVariant {
            if constexpr (std::same_as<T, std::monostate>)
                return {};
            else if constexpr (std::same_as<T, std::int64_t>)
                return QVariant::fromValue(qlonglong{content});
            else if constexpr (std::same_as<T, std::uint64_t>)
                return QVariant::fromValue(qulonglong{content});
            else if constexpr (std::same_as<T, std::string>)
                return QString::fromStdString(content);
            else if constexpr (std::same_as<T, MprisObjectPath>)
                return QVariant::fromValue(QDBusObjectPath(QString::fromStdString(content.path)));
            else if constexpr (std::same_as<T, MprisList>) {
                if (allAre<std::string>(content)) {
                    QStringList texts;
                    for (const MprisValue& item : content)
                        texts.push_back(QString::fromStdString(std::get<std::string>(item.content)));
                    return texts;
                }
                if (allAre<MprisObjectPath>(content)) {
                    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
                    QList<QDBusObjectPath> paths;
                    for (const MprisValue& item : content)
                        paths.push_back(QDBusObjectPath(
                            QString::fromStdString(std::get<MprisObjectPath>(item.content).path)));
                    return QVariant::fromValue(paths);
                }
                QVariantList items;
                for (const MprisValue& item : content)
                    items.push_back(toBus(item));
                return items;
            } else if constexpr (std::same_as<T, MprisMap>) {
                QVariantMap entries;
                for (const auto& [key, item] : content)
                    entries.insert(QString::fromStdString(key), toBus(item));
                return entries;
            } else
                return QVariant::fromValue(content);
        },
        value.content);
}

void check(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw MprisError(reply.errorName().toStdString(), reply.errorMessage().toStdString());
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw MprisError("org.freedesktop.DBus.Error.Failed", "no reply");
}

} // namespace lyrewave::MprisConversion
