// assetlib
