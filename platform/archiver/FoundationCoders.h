#pragma once

// Coders of the Foundation classes that archives hold:
//
//   NSArray, NSMutableArray      QVariantList (QStringList is written the same)
//   NSSet, NSMutableSet,         QVariantList (read only: sets have no value
//   NSOrderedSet                 type of their own)
//   NSDictionary,                QVariantMap (keys must be strings)
//   NSMutableDictionary
//   NSString, NSMutableString    QString (plain strings stand in "$objects"
//                                as they are; these are the boxed forms)
//   NSData, NSMutableData        QByteArray (likewise)
//   NSDate                       QDateTime in UTC
//   NSNull                       platform::Null

namespace platform::archiver {

class CoderRegistry;

void addFoundationCoders(CoderRegistry& registry);

} // namespace platform::archiver
