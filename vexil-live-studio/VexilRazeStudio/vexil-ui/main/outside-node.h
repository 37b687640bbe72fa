#pragma once
// The outside node: one plain object per process, made at the product
// window's start together with the platform manager it asks for.
#include <QObject>

class OutsideNode : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The node once made, else null.
    static OutsideNode *existing();
};

// Makes the node and the platform manager the first time; later calls do nothing.
void intializeOutNode();
