#include "ui/charts/series_points.h"

namespace ovira {

namespace {

// The container's own storage, which it does not hand out otherwise.
struct ContainerStorage : QCPGraphDataContainer {
    static QVector<QCPGraphData> take(QCPGraphDataContainer& container)
    {
        return std::move(container.*(&ContainerStorage::mData));
    }
};

} // namespace

SpareContainers<QVector<QCPGraphData>>& sparePlotPoints()
{
    static SpareContainers<QVector<QCPGraphData>> spare;
    return spare;
}

QSharedPointer<QCPGraphDataContainer> plotContainerOf(const QVector<QCPGraphData>& points)
{
    QSharedPointer<QCPGraphDataContainer> container(new QCPGraphDataContainer, [](QCPGraphDataContainer* held) {
        sparePlotPoints().give(ContainerStorage::take(*held));
        delete held;
    });
    // Shared, not copied: the container takes the storage as it is.
    container->set(points, true);
    return container;
}

} // namespace ovira
